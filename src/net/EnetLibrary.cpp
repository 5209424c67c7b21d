#include "net/EnetLibrary.h"

#include <enet/enet.h>

#include <mutex>

#include "platform/core/Log.h"

namespace quarrow {

namespace {
std::mutex gMutex;
int gUsers = 0;
bool gStarted = false;
}  // namespace

EnetUse::EnetUse() {
    std::lock_guard lock(gMutex);
    if (gUsers++ == 0) {
        gStarted = enet_initialize() == 0;
        if (!gStarted) Log::Error("ENet could not start");
    }
    ok_ = gStarted;
}

EnetUse::~EnetUse() {
    std::lock_guard lock(gMutex);
    if (--gUsers == 0 && gStarted) {
        enet_deinitialize();
        gStarted = false;
    }
}

}  // namespace quarrow
