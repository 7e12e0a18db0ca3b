// The network on a desktop: libcurl on one worker thread of its own, so a
// frame only ever queues a request or looks for an answer under a lock. The
// worker starts with the first request and runs one exchange at a time, each
// held to its request's timeout; ForgetHttp aborts the one in flight at its
// next progress call (curl makes one at least every second, and sooner while
// bytes move) and joins the worker.

#include <curl/curl.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

#include "kit/kit.h"
#include "kit/sdl/kit_parts.h"

namespace kitsdl {
namespace {

struct Exchange {
  int handle = -1;
  KitHttpRequest request;
};

struct Http {
  std::mutex lock;
  std::condition_variable wake;
  std::thread worker;
  bool stopping = false;
  std::deque<Exchange> waiting;
  std::map<int, KitHttpAnswer> answers;  // answered, not yet polled
  std::set<int> known;                   // every handle sent and not yet taken or forgotten
  int nextHandle = 0;

  ~Http() { Stop(); }

  void Stop() {
    {
      std::lock_guard<std::mutex> guard(lock);
      stopping = true;
      waiting.clear();
      answers.clear();
      known.clear();
    }
    wake.notify_all();
    if (worker.joinable()) worker.join();
    stopping = false;
  }
};

Http& TheHttp() {
  static Http http;
  return http;
}

std::size_t KeepBody(char* data, std::size_t size, std::size_t count, void* body) {
  static_cast<std::string*>(body)->append(data, size * count);
  return size * count;
}

// Non-zero aborts the exchange.
int Progress(void* http, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  Http& h = *static_cast<Http*>(http);
  std::lock_guard<std::mutex> guard(h.lock);
  return h.stopping ? 1 : 0;
}

KitHttpAnswer Send(Http& http, const KitHttpRequest& request) {
  KitHttpAnswer answer;
  CURL* curl = curl_easy_init();
  if (curl == nullptr) {
    answer.error = "cannot start an exchange";
    return answer;
  }
  curl_slist* headers = nullptr;
  for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());
  // An empty Expect: the body goes at once, without waiting for a 100 Continue.
  headers = curl_slist_append(headers, "Expect:");
  const long timeoutMs = std::max(1, request.timeoutMs);
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.method != "GET" && request.method != "HEAD") {
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
  // Threads and signals do not mix: the resolver's timeout must not raise SIGALRM.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, KeepBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &http);
  const CURLcode result = curl_easy_perform(curl);
  if (result == CURLE_OK) {
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    answer.status = static_cast<int>(status);
  } else {
    answer.body.clear();
    answer.error = curl_easy_strerror(result);
  }
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return answer;
}

void Work(Http* http) {
  std::unique_lock<std::mutex> guard(http->lock);
  for (;;) {
    http->wake.wait(guard, [http] { return http->stopping || !http->waiting.empty(); });
    if (http->stopping) return;
    Exchange exchange = std::move(http->waiting.front());
    http->waiting.pop_front();
    guard.unlock();
    KitHttpAnswer answer = Send(*http, exchange.request);
    guard.lock();
    if (http->known.count(exchange.handle) != 0) http->answers[exchange.handle] = std::move(answer);
  }
}

}  // namespace

void ForgetHttp() { TheHttp().Stop(); }

}  // namespace kitsdl

int KitHttpSend(const KitHttpRequest& request) {
  static const bool curlReady = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
  if (!curlReady) return -1;
  kitsdl::Http& http = kitsdl::TheHttp();
  int handle = 0;
  {
    std::lock_guard<std::mutex> guard(http.lock);
    handle = http.nextHandle;
    http.nextHandle = http.nextHandle == 0x7FFFFFFF ? 0 : http.nextHandle + 1;
    http.known.insert(handle);
    http.waiting.push_back({handle, request});
    if (!http.worker.joinable()) http.worker = std::thread(kitsdl::Work, &http);
  }
  http.wake.notify_one();
  return handle;
}

int KitHttpPoll(int handle, KitHttpAnswer& answer) {
  kitsdl::Http& http = kitsdl::TheHttp();
  std::lock_guard<std::mutex> guard(http.lock);
  if (http.known.count(handle) == 0) return -1;
  auto found = http.answers.find(handle);
  if (found == http.answers.end()) return 0;
  answer = std::move(found->second);
  http.answers.erase(found);
  http.known.erase(handle);
  return 1;
}

int KitHttpForget(int handle) {
  kitsdl::Http& http = kitsdl::TheHttp();
  std::lock_guard<std::mutex> guard(http.lock);
  if (http.known.erase(handle) == 0) return -1;
  http.answers.erase(handle);
  std::erase_if(http.waiting, [handle](const kitsdl::Exchange& exchange) { return exchange.handle == handle; });
  return 0;
}
