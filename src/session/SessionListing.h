#pragma once
// One open session as the relay's list shows it (the networking layer's record).
#include "net/SessionInfo.h"
