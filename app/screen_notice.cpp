/*
 * Draws the notice from a callback in the renderer's beforeDraw list. Show only stores the lines;
 * Submit wraps them anew on each call, so they follow a change of screen width.
 */
#include "app/screen_notice.h"

#include "app/wrap_text.h"
#include "platform/core/screen.h"
#include "platform/render/renderer.h"

namespace skewer::app {
namespace {

constexpr float kTextSize = 16;   // pixels
constexpr float kLine = 20;       // pixels from baseline to baseline
constexpr float kPad = 10;        // pixels
constexpr size_t kMaxLines = 24;  // on screen at most; the log has every line
constexpr Color kBand{0.05f, 0.02f, 0.02f, 0.85f};
constexpr Color kText{1, 0.55f, 0.25f, 1};

}  // namespace

ScreenNotice::ScreenNotice(Renderer& renderer) : renderer_(renderer) {
    token_ = renderer_.beforeDraw.Add([this] { Submit(); });
}

ScreenNotice::~ScreenNotice() {
    // The callback captures `this`, so it must go before the object does, and the renderer must
    // outlive the notice.
    renderer_.beforeDraw.Remove(token_);
}

void ScreenNotice::Show(std::vector<std::string> lines) {
    lines_ = std::move(lines);
}

void ScreenNotice::Submit() {
    if (lines_.empty()) return;
    ScreenDrawList& s = renderer_.screen();
    const float width = static_cast<float>(Screen::width()) - 2 * kPad;
    std::vector<std::string> wrapped;
    for (const std::string& text : lines_)
        for (std::string& line : WrapText(s, text, width, kTextSize, "  "))
            wrapped.push_back(std::move(line));
    if (wrapped.size() > kMaxLines) {
        // One row is kept for the remark: 30 wrapped lines become 23 plus the remark, 24 in all.
        wrapped.resize(kMaxLines - 1);
        wrapped.push_back("... (log.txt has every line)");
    }
    const float top = static_cast<float>(Screen::height());
    const float height = static_cast<float>(wrapped.size()) * kLine + 2 * kPad;
    s.AddQuad({0, top - height, static_cast<float>(Screen::width()), height}, kBand);
    // y grows upwards: on a screen 960 pixels high the first baseline is at 934, the next at 914.
    float y = top - kPad - kTextSize;
    for (const std::string& line : wrapped) {
        s.AddText(line, {kPad, y}, kTextSize, kText);
        y -= kLine;
    }
}

}  // namespace skewer::app
