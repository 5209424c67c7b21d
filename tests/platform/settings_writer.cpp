// Test helper: writes N keys, then a "done" marker, then waits to be killed.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/core/Log.h"
#include "platform/settings/SqliteSettingsStore.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    auto store = quarrow::SqliteSettingsStore::Open(argv[1]);
    if (!store) return 1;
    const int n = std::atoi(argv[2]);
    for (int i = 0; i < n; ++i) store->SetInt("key" + std::to_string(i), i * 3);
    store->SetInt("done", 1);
    for (;;) pause();
}
