// The desktop network (libcurl on its worker) against a small HTTP server on
// the loopback, answering as the test scripts it: what arrives there, what
// comes back, and that neither a held answer nor the kit's shutdown makes the
// game wait for the network.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "kit/kit.h"

namespace {

// A server on a free port of 127.0.0.1 for the test's length.
class LocalServer {
 public:
  explicit LocalServer(httplib::Server& server) : server_(server) {
    // Bound and listening here: connections wait in the queue until the thread accepts them.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // A stop() that came before the thread began to listen would go unheard,
    // and the join in the destructor would wait for ever.
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~LocalServer() {
    server_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server& server_;
  int port_ = 0;
  std::thread thread_;
};

// Polls until the answer comes; the kit's own timeout ends every exchange.
KitHttpAnswer AwaitAnswer(int handle) {
  KitHttpAnswer answer;
  for (;;) {
    const int polled = KitHttpPoll(handle, answer);
    if (polled != 0) {
      EXPECT_EQ(polled, 1);
      return answer;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Holds an answer until the test lets it go.
struct Gate {
  std::mutex lock;
  std::condition_variable opened;
  bool open = false;
  bool reached = false;
  void Open() {
    std::lock_guard<std::mutex> guard(lock);
    open = true;
    opened.notify_all();
  }
  void WaitOpen() {
    std::unique_lock<std::mutex> guard(lock);
    reached = true;
    opened.notify_all();
    opened.wait(guard, [this] { return open; });
  }
  void WaitReached() {
    std::unique_lock<std::mutex> guard(lock);
    opened.wait(guard, [this] { return reached; });
  }
};

TEST(KitHttp, SendsMethodHeadersAndBinaryBodyAndTakesTheAnswerOnce) {
  httplib::Server server;
  std::string seenType, seenBody, seenMethod;
  server.Post("/api/games/abc", [&](const httplib::Request& request, httplib::Response& response) {
    seenMethod = request.method;
    seenType = request.get_header_value("Content-Type");
    seenBody = request.body;
    response.status = 201;
    response.set_content(R"({"place":12})", "application/json");
  });
  LocalServer local(server);
  KitHttpRequest request;
  request.method = "POST";
  request.url = local.Url("/api/games/abc");
  request.headers = {"Content-Type: application/x-zelvora-replay"};
  request.body = std::string("ZRPL\0\x01\xff", 7);
  const int handle = KitHttpSend(request);
  ASSERT_GE(handle, 0);
  const KitHttpAnswer answer = AwaitAnswer(handle);
  EXPECT_EQ(answer.status, 201);
  EXPECT_EQ(answer.body, R"({"place":12})");
  EXPECT_EQ(seenMethod, "POST");
  EXPECT_EQ(seenType, "application/x-zelvora-replay");
  EXPECT_EQ(seenBody, request.body);
  KitHttpAnswer again;
  EXPECT_EQ(KitHttpPoll(handle, again), -1) << "an answer is taken once";
}

TEST(KitHttp, AnAnswerOfAnyStatusComesBackWithItsBody) {
  httplib::Server server;
  server.Get("/refused", [](const httplib::Request&, httplib::Response& response) {
    response.status = 409;
    response.set_content(R"({"error":"name-taken"})", "application/json");
  });
  LocalServer local(server);
  KitHttpRequest request;
  request.url = local.Url("/refused");
  const KitHttpAnswer answer = AwaitAnswer(KitHttpSend(request));
  EXPECT_EQ(answer.status, 409);
  EXPECT_EQ(answer.body, R"({"error":"name-taken"})");
  EXPECT_TRUE(answer.error.empty());
}

TEST(KitHttp, AnAddressNobodyAnswersGivesStatusZeroWithAReason) {
  std::string url;
  {
    // A port that was free a moment ago and is closed again.
    httplib::Server server;
    LocalServer local(server);
    url = local.Url("/api/health");
  }
  KitHttpRequest request;
  request.url = url;
  request.timeoutMs = 2000;
  const KitHttpAnswer answer = AwaitAnswer(KitHttpSend(request));
  EXPECT_EQ(answer.status, 0);
  EXPECT_FALSE(answer.error.empty());
  EXPECT_TRUE(answer.body.empty());
}

TEST(KitHttp, AHeldAnswerLeavesPollingFreeAndTheTimeoutEndsIt) {
  httplib::Server server;
  Gate gate;
  server.Get("/slow", [&](const httplib::Request&, httplib::Response& response) {
    gate.WaitOpen();
    response.set_content("late", "text/plain");
  });
  LocalServer local(server);
  KitHttpRequest request;
  request.url = local.Url("/slow");
  request.timeoutMs = 300;
  const int handle = KitHttpSend(request);
  gate.WaitReached();
  KitHttpAnswer answer;
  EXPECT_EQ(KitHttpPoll(handle, answer), 0) << "the server holds the answer, so none can have come";
  answer = AwaitAnswer(handle);
  gate.Open();
  EXPECT_EQ(answer.status, 0);
  EXPECT_FALSE(answer.error.empty());
}

TEST(KitHttp, ShutdownGivesUpOnAnExchangeInFlightWithoutWaitingForIt) {
  httplib::Server server;
  Gate gate;
  server.Get("/held", [&](const httplib::Request&, httplib::Response& response) {
    gate.WaitOpen();
    response.set_content("never taken", "text/plain");
  });
  server.Get("/after", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("again", "text/plain");
  });
  LocalServer local(server);
  KitHttpRequest request;
  request.url = local.Url("/held");
  // Far past the test's own time limit: a shutdown that waited for it fails the test.
  request.timeoutMs = 10 * 60 * 1000;
  const int held = KitHttpSend(request);
  const int queued = KitHttpSend(request);
  gate.WaitReached();
  KitShutdown();
  gate.Open();
  KitHttpAnswer answer;
  EXPECT_EQ(KitHttpPoll(held, answer), -1);
  EXPECT_EQ(KitHttpPoll(queued, answer), -1);

  // The network starts afresh after a shutdown.
  request.url = local.Url("/after");
  request.timeoutMs = 5000;
  EXPECT_EQ(AwaitAnswer(KitHttpSend(request)).body, "again");
}

TEST(KitHttp, AForgottenExchangeIsNeverAnswered) {
  httplib::Server server;
  server.Get("/quick", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("quick", "text/plain");
  });
  LocalServer local(server);
  KitHttpRequest request;
  request.url = local.Url("/quick");
  const int forgotten = KitHttpSend(request);
  EXPECT_EQ(KitHttpForget(forgotten), 0);
  // A later exchange on the same worker is answered, so the forgotten one is over too.
  EXPECT_EQ(AwaitAnswer(KitHttpSend(request)).body, "quick");
  KitHttpAnswer answer;
  EXPECT_EQ(KitHttpPoll(forgotten, answer), -1);
  EXPECT_EQ(KitHttpForget(forgotten), -1);
}

}  // namespace
