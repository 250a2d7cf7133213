// The controller of the two multiplayer forms, "multiplayer-login" and "multiplayer-register";
// the layout's background picks the form. The log-in form stores the name and the password
// and starts the session's background log-in; the registration form checks its fields, sends
// the registration and, once the server accepts it, stores the account and opens the log-in
// form. Both move the focus with Tab and Shift+Tab and paste into the focused field. The
// multiplayer window calls showLogInFailure when the log-in fails. Nothing typed is logged.
#pragma once

#include "engine/Ref.h"
#include "engine/ui/TextField.h"
#include "menuui/StandardWindowController.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace art
{
class FrameAnimationManager;
}
namespace core
{
class Config;
}
namespace engine::ui
{
class ImageView;
class Text;
} // namespace engine::ui
namespace menuui
{
class KeyMap;
class WindowManager;
} // namespace menuui
namespace net
{
class Client;
class LauncherHandler;
class NetSession;
} // namespace net
namespace scripting
{
class CommandManager;
class ScriptMethodFactory;
} // namespace scripting
namespace t2d::utils
{
class KeyDescriptions;
class PasswordStore;
} // namespace t2d::utils

namespace wincontrollers
{

class AnimatedSprite;
class BorderFrame;

class LogInController : public menuui::StandardWindowController
{
public:
    // The clipboard's text, as UTF-8 (empty when it holds none).
    using ClipboardReader = std::function<std::string()>;

    // Key codes of the form's key map (key code plus the key map's modifier values).
    static constexpr int kTabKey = 8;
    static constexpr int kShiftTabKey = 16392;
    static constexpr int kHyperPasteKey = 8337;
    static constexpr int kCtrlPasteKey = 4241;

    // The script-method factory, the key names and the animations are used while
    // constructing only; the rest is kept for the window's life.
    LogInController(engine::ui::Widget* root, scripting::CommandManager& commands,
        menuui::WindowManager& windows, net::Client& client, core::Config& config,
        scripting::ScriptMethodFactory& scriptMethods, const t2d::utils::KeyDescriptions& keyDescriptions,
        art::FrameAnimationManager& animations, t2d::utils::PasswordStore& passwords,
        net::NetSession& session, net::LauncherHandler& launcher, ClipboardReader clipboard);
    ~LogInController() override;

    void onClose() override;
    menuui::KeyMap* getKeyMap() override { return keyMap_.get(); }
    void update(float dt) override;

    // The commands "logIn", "register" and "backFromLogin".
    void logIn();
    void registerPlayer();
    void backFromLogin();

    // Why the log-in failed; an empty message stands for an unknown name or password.
    void showLogInFailure(const std::string& message, int result);
    // The warning line; the background grows by half the line's height while it shows one.
    void showWarning(const std::string& text);

    void moveFocus(bool backwards);
    void pasteIntoFocusedField();

    // The trimmed address when it is one, else empty. Longer than an address can be (254
    // bytes) is refused before any matching.
    static std::string validateEmail(std::string_view text);
    // The first failed check of a registration as (message, first framed field, second
    // framed field), indexes into user name 0, e-mail 1, password 2, repeated password 3, -1
    // for none; an empty message when every check passes.
    struct Refusal {
        std::string message;
        int firstField = -1;
        int secondField = -1;
    };
    static Refusal checkRegistration(const std::string& userName, const std::string& email,
        const std::string& password, const std::string& repeated);

    bool isRegistrationForm() const { return registration_; }
    bool isBusy() const { return busy_; }
    engine::ui::ImageView* getFormBackground() const { return formBackground_; }
    engine::ui::TextField* getFocusedField() const { return focusedField_; }
    const std::vector<engine::ui::TextField*>& getTextFields() const { return textFields_; }
    BorderFrame* getFrame(int index) const { return index == 0 ? frame_.get() : secondFrame_.get(); }
    float getBaseBackgroundHeight() const { return baseBackgroundHeight_; }
    float getWarningBackgroundHeight() const { return warningBackgroundHeight_; }

private:
    void textFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType type);
    void putFrameAround(BorderFrame* frame, engine::ui::Widget* field);
    void hideFrames();
    void registered(
        bool ok, const std::string& message, const std::string& userName, const std::string& password);
    void hideForExternalLaunch();

    scripting::CommandManager& commands_;
    menuui::WindowManager& windows_;
    net::Client& client_;
    core::Config& config_;
    t2d::utils::PasswordStore& passwords_;
    net::NetSession& session_;
    net::LauncherHandler& launcher_;
    ClipboardReader clipboard_;

    bool registration_ = false;
    engine::ui::ImageView* formBackground_ = nullptr;
    engine::ui::TextField* userNameField_ = nullptr;
    engine::ui::TextField* passwordField_ = nullptr;
    engine::ui::TextField* emailField_ = nullptr;
    engine::ui::TextField* repeatedPasswordField_ = nullptr;
    engine::ui::Text* warningText_ = nullptr;
    std::unique_ptr<BorderFrame> frame_;
    std::unique_ptr<BorderFrame> secondFrame_;
    std::vector<engine::ui::TextField*> textFields_;
    engine::ui::TextField* focusedField_ = nullptr;
    bool busy_ = false;
    float baseBackgroundHeight_ = 0;
    float warningBackgroundHeight_ = 0;
    std::unique_ptr<menuui::KeyMap> keyMap_;
    std::unique_ptr<AnimatedSprite> spinner_;
    // A registration reply after the window closed finds it expired.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace wincontrollers
