/*
 * Owns the one GameApp; RecreateApp invalidates every reference taken from App() before.
 */
#include "state/game_app.h"

#include <memory>

namespace {

std::unique_ptr<GameApp> app;

}  // namespace

GameApp& App() {
  if (!app) app = std::make_unique<GameApp>();
  return *app;
}

void RecreateApp() {
  app.reset();
  app = std::make_unique<GameApp>();
}
