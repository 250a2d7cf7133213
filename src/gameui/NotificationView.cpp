/*
 * Keeps a list of timed text lines, newest message first, and writes it into one text control. A
 * message passes from notify, which works out its duration, to notifyFor, which queues it while
 * there is no control and otherwise cuts it into lines and redraws. update must be called with the
 * elapsed time, or no line ever expires.
 */
#include "gameui/NotificationView.h"

#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace gameui
{

namespace
{

// A line is taken when the control is wider than this many units per byte.
constexpr float kUnitsPerByte = 5.0f;

bool isNotificationSeparator(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

} // namespace

// Counts a word at each step from separator to non-separator, so doubled or trailing separators
// add nothing: "a  b " has 2 words.
int NotificationView::countWords(const std::string& message)
{
    int words = 0;
    bool inWord = false;
    for (char c : message) {
        const bool separator = isNotificationSeparator(c);
        if (!separator && !inWord)
            ++words;
        inWord = !separator;
    }
    return words;
}

void NotificationView::setTextControl(engine::ui::Text* control)
{
    // Only the change from no control to a control plays the queue back. control_ is set before
    // the loop, since notifyFor would otherwise queue every message again.
    const bool firstAttach = control && !control_;
    control_ = engine::RefPtr<engine::ui::Text>(control);
    if (!firstAttach)
        return;
    std::vector<QueuedNotification> waiting;
    waiting.swap(queued_);
    for (const QueuedNotification& queued : waiting)
        notifyFor(queued.message, queued.seconds);
}

void NotificationView::notify(const std::string& message)
{
    const float words = static_cast<float>(countWords(message));
    notifyFor(message, std::fmaf(words, 0.6f, 1.8f));
}

// Splits at single spaces only, so doubled spaces yield empty words and survive the joining. Size
// is counted in bytes, not characters: a width of 100 takes at most 19 bytes a line. An empty
// message gives one empty line.
std::vector<std::string> NotificationView::cutLines(const std::string& message, float width)
{
    std::vector<std::string> words;
    size_t start = 0;
    for (;;) {
        const size_t space = message.find(' ', start);
        if (space == std::string::npos) {
            words.push_back(message.substr(start));
            break;
        }
        words.push_back(message.substr(start, space - start));
        start = space + 1;
    }

    std::vector<std::string> lines;
    size_t first = 0;
    while (first < words.size()) {
        // The longest run of words from the front that fits; a word that fits on no line
        // (or a control without width) takes a line of its own, so the cutting always ends.
        size_t count = words.size() - first;
        std::string candidate;
        for (;; --count) {
            candidate.clear();
            for (size_t i = 0; i < count; ++i) {
                if (i > 0)
                    candidate += ' ';
                candidate += words[first + i];
            }
            if (width > kUnitsPerByte * static_cast<float>(candidate.size()) || count == 1)
                break;
        }
        lines.push_back(candidate);
        first += count;
    }
    return lines;
}

void NotificationView::notifyFor(const std::string& message, float seconds)
{
    // Queueing comes before the special messages are recognised, so a waiting kClearLog takes
    // effect in its turn during playback.
    if (!control_) {
        queued_.push_back(QueuedNotification { message, seconds });
        return;
    }
    if (message == kClearLog) {
        clear();
        return;
    }
    if (message == ".")
        return;

    float remaining = 0.0f;
    bool repeat = false;
    for (const NotificationLine& line : lines_) {
        // A new message lasts its own time on top of the longest time still left. If an older line
        // has 3 s to go, a 3 s message gets an expiry of 6, so it outlasts the older one by its
        // full duration.
        remaining = std::max(remaining, line.expiry - line.elapsed);
        if (line.elapsed < kRepeatWindow && line.message == message)
            repeat = true;
    }
    if (!repeat) {
        const float expiry = remaining + seconds;
        // Built as a separate list and spliced in front as a block, which keeps the message's own
        // lines in reading order.
        std::list<NotificationLine> added;
        for (std::string& text : cutLines(message, control_->getContentSize().width))
            added.push_back(NotificationLine { std::move(text), message, 0.0f, expiry });
        lines_.splice(lines_.begin(), added);
    }
    redraw();
}

void NotificationView::clear()
{
    lines_.clear();
    if (control_)
        control_->setString("");
}

void NotificationView::update(float dt)
{
    if (!control_ || lines_.empty())
        return;
    bool removed = false;
    for (auto it = lines_.begin(); it != lines_.end();) {
        it->elapsed += dt;
        if (it->elapsed > it->expiry) {
            it = lines_.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    // Ageing alone changes no text, so the control is rewritten only after a removal.
    if (removed)
        redraw();
}

void NotificationView::redraw()
{
    if (!control_)
        return;
    std::string text;
    for (const NotificationLine& line : lines_)
        text += line.line + "\n";
    control_->setString(text);
}

} // namespace gameui
