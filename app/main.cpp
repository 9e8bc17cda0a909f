#include "platform/core/log.h"

int main() {
    skewer::Log::Debug("skewer: engine not assembled yet");
    return 0;
}
