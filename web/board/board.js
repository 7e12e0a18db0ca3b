// The board page: one tab per mode and period, the player's own place
// highlighted, every row watchable in the game's page (/?watch=URL).
// Names come from players: they are only ever set as text, never as HTML.
"use strict";

const state = { mode: "normal", period: "all" };

// The key the game keeps for its player, if this browser played: the value of
// "zelvora.player", either the key itself or JSON with a "key".
function playerKey() {
  let value = null;
  try {
    value = window.localStorage.getItem("zelvora.player");
  } catch (error) {
    return null;
  }
  if (value === null) return null;
  try {
    const parsed = JSON.parse(value);
    if (parsed && typeof parsed.key === "string") value = parsed.key;
  } catch (error) {
    // a plain key
  }
  return /^[0-9a-f]{32}$/.test(value) ? value : null;
}

function text(tag, content, className) {
  const element = document.createElement(tag);
  element.textContent = content;
  if (className) element.className = className;
  return element;
}

function row(entry, own) {
  const tr = document.createElement("tr");
  if (own) tr.className = "you";
  tr.append(text("td", String(entry.place), "place"), text("td", entry.name), text("td", String(entry.score), "number"),
            text("td", String(entry.chain), "number"), text("td", new Date(entry.playedMs).toLocaleString()));
  const watch = document.createElement("td");
  const link = document.createElement("a");
  link.href = "/?watch=" + encodeURIComponent("/api/replays/" + entry.id + ".zrp");
  link.textContent = "watch";
  watch.append(link);
  tr.append(watch);
  return tr;
}

async function fetchBoard(extra) {
  const query = new URLSearchParams({ mode: state.mode, period: state.period, ...extra });
  const answer = await fetch("/api/board?" + query.toString(), { cache: "no-store" });
  const body = await answer.json();
  if (!answer.ok) throw new Error(body.message || body.error || String(answer.status));
  return body;
}

function markTabs() {
  for (const button of document.querySelectorAll("#modes button")) {
    button.setAttribute("aria-selected", String(button.dataset.mode === state.mode));
  }
  for (const button of document.querySelectorAll("#periods button")) {
    button.setAttribute("aria-selected", String(button.dataset.period === state.period));
  }
  document.getElementById("periods").hidden = state.mode === "daily";
}

async function show() {
  markTabs();
  const problem = document.getElementById("problem");
  problem.hidden = true;
  const key = playerKey();
  try {
    const [top, around] = await Promise.all([fetchBoard({ limit: "50" }),
                                             key ? fetchBoard({ around: key }) : Promise.resolve(null)]);
    const own = around && around.player ? around.player.id : null;
    const tbody = document.querySelector("#rows tbody");
    tbody.replaceChildren(...top.rows.map((entry) => row(entry, entry.id === own)));
    // The player's neighbourhood below the top rows, when it is not among them.
    if (around && around.player && !top.rows.some((entry) => entry.id === own)) {
      const gap = document.createElement("tr");
      gap.append(text("td", "…", "place"));
      tbody.append(gap, ...around.rows.filter((entry) => entry.place > top.rows.length)
                                 .map((entry) => row(entry, entry.id === own)));
    }
    document.getElementById("empty").hidden = top.rows.length > 0;
    const period = { day: "today", week: "this week", all: "all time" }[top.period];
    document.getElementById("heading").textContent =
      state.mode === "daily" ? "Daily challenge of " + top.from : state.mode.toUpperCase() + ", " + period +
      (top.from ? " (from " + top.from + ")" : "");
    document.getElementById("you").textContent = around && around.player
      ? "You are " + around.player.name + ", in place " + around.player.place + "."
      : key ? "You have no game on this board yet." : "";
  } catch (error) {
    problem.textContent = "The board cannot be read now: " + error.message;
    problem.hidden = false;
  }
}

for (const button of document.querySelectorAll("#modes button")) {
  button.addEventListener("click", () => {
    state.mode = button.dataset.mode;
    state.period = state.mode === "daily" ? "day" : state.period;
    show();
  });
}
for (const button of document.querySelectorAll("#periods button")) {
  button.addEventListener("click", () => {
    state.period = button.dataset.period;
    show();
  });
}
show();
