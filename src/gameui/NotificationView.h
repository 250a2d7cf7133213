// The short messages shown over the map ("Combat Analysis is now on.", texts of scenario
// scripts) in the HUD's notification text: each message is cut into lines that fit the
// control, shown at once above the older lines, and dropped when its time is up. Messages
// that come while no HUD is shown wait and appear when the text control is attached.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/Text.h"

#include <list>
#include <string>
#include <vector>

namespace engine::ui
{
class Text;
}

namespace gameui
{

// One displayed line of a message.
struct NotificationLine {
    std::string line;
    // The whole message, to refuse a repeat.
    std::string message;
    float elapsed = 0.0f;
    // The line goes once elapsed passes this.
    float expiry = 0.0f;
};

// A message received while no control was attached.
struct QueuedNotification {
    std::string message;
    float seconds = 0.0f;
};

class NotificationView
{
public:
    // The message that empties the view instead of showing.
    static constexpr const char* kClearLog = "clearLog";
    // A repeat of a message shown for less than this is not shown again.
    static constexpr float kRepeatWindow = 0.133334f;

    NotificationView() = default;
    NotificationView(const NotificationView&) = delete;
    NotificationView& operator=(const NotificationView&) = delete;

    // The first control after none shows the waiting messages in the order they came.
    void setTextControl(engine::ui::Text* control);
    // Shows the message for 1.8 s plus 0.6 s a word.
    void notify(const std::string& message);
    void notifyFor(const std::string& message, float seconds);
    // Removes every line; waiting messages stay.
    void clear();
    // Ages the lines and drops the expired ones.
    void update(float dt);

    engine::ui::Text* getTextControl() const { return control_.get(); }
    const std::list<NotificationLine>& getLines() const { return lines_; }
    const std::vector<QueuedNotification>& getQueued() const { return queued_; }
    // Words as notify counts them: runs of bytes other than space, tab and line feed.
    static int countWords(const std::string& message);

private:
    // Cuts a message into lines no wider than the control.
    static std::vector<std::string> cutLines(const std::string& message, float width);
    void redraw();

    // Held, so a closed overlay leaves it alive until the next set-up or unload.
    engine::RefPtr<engine::ui::Text> control_;
    std::list<NotificationLine> lines_;
    std::vector<QueuedNotification> queued_;
};

} // namespace gameui
