// Placeholders until the screens land.
#include "screens/achievement_screen.h"
#include "screens/pause.h"
#include "screens/prestart.h"
#include "screens/ranking.h"
#include "screens/shop.h"
#include "screens/title.h"
#include "settings/config_screen.h"

// These bodies do nothing with the scene they are given: no object is placed and no callback is
// set.
void BuildTitle(Scene&) {}
void RefreshTitle(Scene&) {}
void BuildRanking(Scene&) {}
void BuildShop(Scene&) {}
void BuildPrestart(Scene&) {}
void BuildPause(Scene&) {}
void BuildAchievementScreen(Scene&) {}
void BuildConfigScreen(Scene&) {}
