/*
 * Keeps the installed responder in one atomic pointer, so threads can swap and read it without a
 * lock.
 */
#include "frame_responder.h"

#include <atomic>

namespace kv {

namespace {
std::atomic<FrameResponder*> g_responder{nullptr};
}

FrameResponder* set_frame_responder(FrameResponder* responder) {
    return g_responder.exchange(responder);
}
FrameResponder* frame_responder() {
    return g_responder.load();
}

} // namespace kv
