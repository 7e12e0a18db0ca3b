// The network in a browser: the page's own fetch(), which runs beside the
// game's frames and leaves each answer in Module.zelvoraHttp under its
// handle until a frame polls it. A request to another address than the
// page's needs that address's leave (CORS); without it the answer is status
// 0, as for an address that cannot be reached.

#include <emscripten.h>

#include <string>

#include "kit/kit.h"
#include "kit/sdl/kit_parts.h"

namespace {

// Starts the exchange `handle`; `headers` are "Name: value" lines.
// clang-format off
EM_JS(void, ZelvoraHttpSend, (int handle, const char* method, const char* url, const char* headers,
                              const char* body, int bodyLength, int timeoutMs), {
  const box = Module.zelvoraHttp = Module.zelvoraHttp || {};
  const init = {method: UTF8ToString(method), headers: {}, cache: 'no-store'};
  for (const line of UTF8ToString(headers).split('\n')) {
    const colon = line.indexOf(':');
    if (colon > 0) init.headers[line.slice(0, colon).trim()] = line.slice(colon + 1).trim();
  }
  if (init.method !== 'GET' && init.method !== 'HEAD') init.body = HEAPU8.slice(body, body + bodyLength);
  const controller = new AbortController();
  init.signal = controller.signal;
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  box[handle] = {done: false};
  const finish = (status, bytes, error) => {
    clearTimeout(timer);
    if (box[handle]) box[handle] = {done: true, status: status, body: bytes, error: error};
  };
  fetch(UTF8ToString(url), init)
      .then((answer) => answer.arrayBuffer().then((buffer) => finish(answer.status, new Uint8Array(buffer), '')))
      .catch((error) => finish(0, new Uint8Array(0), controller.signal.aborted ? 'timed out' : String(error)));
});

// -2 for a handle not waiting, -1 while waiting, else the status.
EM_JS(int, ZelvoraHttpStatus, (int handle), {
  const box = Module.zelvoraHttp || {};
  if (!box[handle]) return -2;
  return box[handle].done ? box[handle].status : -1;
});
EM_JS(int, ZelvoraHttpBodyLength, (int handle), { return Module.zelvoraHttp[handle].body.length; });
EM_JS(int, ZelvoraHttpErrorLength, (int handle), { return lengthBytesUTF8(Module.zelvoraHttp[handle].error); });
// Copies the answer into `body` and `error` (lengths as above, error with room
// for its terminating zero) and releases the handle.
EM_JS(void, ZelvoraHttpTake, (int handle, char* body, char* error, int errorRoom), {
  const answer = Module.zelvoraHttp[handle];
  HEAPU8.set(answer.body, body);
  stringToUTF8(answer.error, error, errorRoom);
  delete Module.zelvoraHttp[handle];
});
EM_JS(int, ZelvoraHttpForget, (int handle), {
  const box = Module.zelvoraHttp || {};
  if (!box[handle]) return -1;
  delete box[handle];
  return 0;
});
EM_JS(void, ZelvoraHttpForgetAll, (), { Module.zelvoraHttp = {}; });
// clang-format on

int nextHandle = 0;

}  // namespace

namespace kitsdl {

void ForgetHttp() { ZelvoraHttpForgetAll(); }

}  // namespace kitsdl

int KitHttpSend(const KitHttpRequest& request) {
  std::string headers;
  for (const std::string& header : request.headers) headers += header + "\n";
  const int handle = nextHandle;
  nextHandle = nextHandle == 0x7FFFFFFF ? 0 : nextHandle + 1;
  ZelvoraHttpSend(handle, request.method.c_str(), request.url.c_str(), headers.c_str(), request.body.data(),
                  static_cast<int>(request.body.size()), request.timeoutMs > 0 ? request.timeoutMs : 1);
  return handle;
}

int KitHttpPoll(int handle, KitHttpAnswer& answer) {
  const int status = ZelvoraHttpStatus(handle);
  if (status == -2) return -1;
  if (status == -1) return 0;
  answer.status = status;
  answer.body.assign(static_cast<std::size_t>(ZelvoraHttpBodyLength(handle)), '\0');
  const int errorRoom = ZelvoraHttpErrorLength(handle) + 1;
  std::string error(static_cast<std::size_t>(errorRoom), '\0');
  ZelvoraHttpTake(handle, answer.body.data(), error.data(), errorRoom);
  error.resize(static_cast<std::size_t>(errorRoom - 1));
  answer.error = std::move(error);
  return 1;
}

int KitHttpForget(int handle) { return ZelvoraHttpForget(handle); }
