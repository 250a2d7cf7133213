/*
 * Runs the log-in and registration forms from one class, with the constructor finding out which
 * form it has from the background image present in the layout. Controls are looked up by name and
 * may be missing, so the methods test their pointers before using them. User actions arrive as
 * commands, key-map functions or text-field events. A registration passes through
 * checkRegistration, the client and the reply handler, with busy_ driving the spinner in between.
 * Account data is written to the config and the password store before a window switch, because
 * switching closes this window.
 */
#include "wincontrollers/LogInController.h"

#include "core/Config.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutComponent.h"
#include "engine/ui/Text.h"
#include "menuui/KeyMap.h"
#include "menuui/WindowManager.h"
#include "net/Client.h"
#include "net/LauncherHandler.h"
#include "net/NetSession.h"
#include "scripting/CommandManager.h"
#include "t2d/engineutils/PasswordStore.h"
#include "t2d/engineutils/WidgetUtils.h"
#include "t2d/utils/Translations.h"
#include "wincontrollers/AnimatedSprite.h"
#include "wincontrollers/BorderFrame.h"

#include <algorithm>
#include <cmath>

namespace wincontrollers
{

namespace
{

// The longest address mail can carry; longer text is refused before the pattern sees it.
constexpr size_t kLogInMaxEmailBytes = 254;
// The constructor reads the name under this key, and logIn and registered write it, so the three
// must share it.
const char* const kLogInUserNameKey = "username";

// Compares with fixed characters, so the locale has no say and bytes above 127 need no cast, as
// they would for the C library's test.
bool isLogInBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Returns a view into the caller's text without copying it, so the result must not outlive that
// text. Text made only of blanks gives an empty view.
std::string_view trimLogInBlanks(std::string_view text)
{
    while (!text.empty() && isLogInBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isLogInBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Round half to even, as the background's heights are measured.
float roundLogInHalfEven(float value)
{
    // For example, 12.5 leaves a rest of exactly 0.5 and 12 is even, so the result is 12, while
    // 13.5 goes up to 14.
    const float below = std::floor(value);
    const float rest = value - below;
    if (rest > 0.5f)
        return below + 1;
    if (rest < 0.5f)
        return below;
    return std::fmod(below, 2.0f) == 0 ? below : below + 1;
}

} // namespace

LogInController::LogInController(engine::ui::Widget* root, scripting::CommandManager& commands,
    menuui::WindowManager& windows, net::Client& client, core::Config& config,
    scripting::ScriptMethodFactory& scriptMethods, const t2d::utils::KeyDescriptions& keyDescriptions,
    art::FrameAnimationManager& animations, t2d::utils::PasswordStore& passwords, net::NetSession& session,
    net::LauncherHandler& launcher, ClipboardReader clipboard)
    : menuui::StandardWindowController(root)
    , commands_(commands)
    , windows_(windows)
    , client_(client)
    , config_(config)
    , passwords_(passwords)
    , session_(session)
    , launcher_(launcher)
    , clipboard_(std::move(clipboard))
{
    using t2d::utils::findOptionalControl;
    auto* logInBackground = findOptionalControl<engine::ui::ImageView>(root, "imgLogInBackground");
    auto* registerBackground = findOptionalControl<engine::ui::ImageView>(root, "imgRegisterBackground");
    userNameField_ = findOptionalControl<engine::ui::TextField>(root, "textFieldUsername");
    // Searched from the root and kept in a local first, because the registration form has a field
    // of the same name.
    engine::ui::TextField* logInPassword
        = findOptionalControl<engine::ui::TextField>(root, "textFieldPassword");

    if (logInBackground) {
        formBackground_ = logInBackground;
        passwordField_ = logInPassword;
        const std::string userName = config_.getString(kLogInUserNameKey);
        if (userNameField_)
            userNameField_->setString(userName);
        // The store is asked only when there is a remembered name; otherwise the field starts
        // empty.
        if (passwordField_)
            passwordField_->setString(userName.empty() ? std::string() : passwords_.getPassword(userName));
        // The last argument marks this controller as the owner, which lets onClose take back its
        // commands with one removeCommands(this).
        commands_.addCommand(
            "logIn", [this] { logIn(); }, {}, this);
    }
    if (registerBackground) {
        registration_ = true;
        formBackground_ = registerBackground;
        emailField_ = findOptionalControl<engine::ui::TextField>(root, "textFieldEmail");
        // Looked up below the registration background rather than the root, so that a log-in field
        // of the same name can't be picked by mistake.
        passwordField_ = findOptionalControl<engine::ui::TextField>(registerBackground, "textFieldPassword");
        repeatedPasswordField_
            = findOptionalControl<engine::ui::TextField>(registerBackground, "textFieldConfirmPassword");
        commands_.addCommand(
            "register", [this] { registerPlayer(); }, {}, this);
        // This is the order Tab walks through. Missing controls stay in the list as null, so every
        // loop over it has to test each entry.
        textFields_ = { userNameField_, emailField_, passwordField_, repeatedPasswordField_ };
    } else {
        // Without either background the log-in password field still takes part in the focus.
        if (!passwordField_)
            passwordField_ = logInPassword;
        textFields_ = { userNameField_, passwordField_ };
    }
    // Whatever the layout says, what a password field holds never shows.
    for (engine::ui::TextField* field : { passwordField_, repeatedPasswordField_ })
        if (field)
            field->setPasswordEnabled(true);

    warningText_ = findOptionalControl<engine::ui::Text>(root, "textWarning");
    if (warningText_)
        warningText_->setString("");
    // Looked at first: the frame is optional, and the frame's own lookup would log it missing.
    if (t2d::utils::findNodeByName(root, "fieldBorder0")) {
        // The second frame is cloned from a complete first one only, so either both frames exist
        // or neither does.
        frame_ = std::make_unique<BorderFrame>(root, "fieldBorder");
        if (frame_->isComplete()) {
            frame_->setVisible(false);
            secondFrame_ = frame_->clone();
            secondFrame_->setVisible(false);
        } else {
            frame_.reset();
        }
    }
    if (formBackground_ && warningText_) {
        baseBackgroundHeight_ = formBackground_->getContentSize().height;
        warningBackgroundHeight_
            = baseBackgroundHeight_ + roundLogInHalfEven(warningText_->getContentSize().height / 2);
    }

    // The functions added below capture this controller, which is why onClose destroys the key
    // map.
    keyMap_ = std::make_unique<menuui::KeyMap>(
        scriptMethods, commands_, "", "", config_, nullptr, keyDescriptions);
    keyMap_->addFunction(kTabKey, [this] { moveFocus(false); });
    keyMap_->addFunction(kShiftTabKey, [this] { moveFocus(true); });
    keyMap_->addFunction(kHyperPasteKey, [this] { pasteIntoFocusedField(); });
    // The desktop's own paste key as well.
    keyMap_->addFunction(kCtrlPasteKey, [this] { pasteIntoFocusedField(); });
    for (engine::ui::TextField* field : textFields_)
        if (field)
            field->addEventListener([this](engine::Ref* sender, engine::ui::TextField::EventType type) {
                textFieldEvent(sender, type);
            });

    spinner_ = std::make_unique<AnimatedSprite>(root, "spriteSpinner", animations);
    spinner_->setVisible(false);
    commands_.addCommand(
        "backFromLogin", [this] { backFromLogin(); }, {}, this);

    // Has to come after the fields and the warning text are set up, since hideForExternalLaunch
    // works on both.
    if (launcher_.isExternalLaunch())
        hideForExternalLaunch();
}

// The listeners capture this controller, so they are replaced with empty ones; an event from a
// remaining field would otherwise call into a destroyed object.
LogInController::~LogInController()
{
    // The fields outlive the controller in the layout until it is freed.
    for (engine::ui::TextField* field : textFields_)
        if (field)
            field->addEventListener({});
}

// Reduces the form to its message and whatever controls are not named here. The input fields go
// through textFields_, the labels, buttons and panels by name, and a name the layout lacks is
// skipped.
void LogInController::hideForExternalLaunch()
{
    engine::Node* root = getRootNode();
    for (engine::ui::TextField* field : textFields_)
        if (field)
            field->setVisible(false);
    for (const char* name :
        { "textLogInHeading", "textUsername", "textPassword", "textSwitchToRegister", "btnLogIn",
            "btnRegister", "btnSwitchToRegister", "panelUsernameBackground", "panelPasswordBackground" })
        if (engine::Node* node = t2d::utils::findNodeByName(root, name))
            node->setVisible(false);
    // Only an empty line gets the general text, so a more exact message already shown is kept.
    if (warningText_ && warningText_->getString().empty())
        warningText_->setString(
            t2d::utils::translate("Sorry, there was an error. Please press Back and try again."));
}

void LogInController::onClose()
{
    keyMap_.reset();
    commands_.removeCommands(this);
    // Drops the only lasting owner of the token, so the weak copy held by a pending registration
    // callback expires and the reply is ignored.
    alive_.reset();
}

// Copies busy_ to the spinner's visibility on each call, so the registration code only has to set
// the flag and never touches the sprite.
void LogInController::update(float dt)
{
    if (!spinner_ || !spinner_->getSprite())
        return;
    spinner_->setVisible(busy_);
    spinner_->update(dt);
}

// Does nothing when either field is empty. The name and password are taken as typed, without
// trimming.
void LogInController::logIn()
{
    if (!userNameField_ || !passwordField_)
        return;
    const std::string userName = userNameField_->getString();
    const std::string password = passwordField_->getString();
    if (userName.empty() || password.empty())
        return;
    // The session is started without being handed a name or password, so the account has to be
    // stored before start() is called.
    config_.setString(kLogInUserNameKey, userName);
    passwords_.setPassword(userName, password);
    client_.clearLoggedOut();
    session_.start();
    // Closes this window: nothing of it is touched afterwards.
    windows_.switchWindow("multiplayer");
}

// The checks run in a fixed order and the first failure wins, so the player sees one problem at a
// time. It is static and uses only its arguments, leaving the display to registerPlayer.
LogInController::Refusal LogInController::checkRegistration(const std::string& userName,
    const std::string& email, const std::string& password, const std::string& repeated)
{
    if (userName.empty())
        return { t2d::utils::translate("Please enter a username"), 0, -1 };
    if (password != repeated)
        return { t2d::utils::translate("Password fields are different"), 2, 3 };
    // Reached only when both password texts are equal, so an empty one here means both are empty,
    // and both fields get a frame.
    if (password.empty())
        return { t2d::utils::translate("Please enter a password"), 2, 3 };
    if (email.empty())
        return { t2d::utils::translate("Please enter an email address"), 1, -1 };
    // Text of blanks alone is not empty, so it passes the check above and is refused here as
    // invalid.
    if (validateEmail(email).empty())
        return { t2d::utils::translate("Invalid email address"), 1, -1 };
    return {};
}

// Needs all four fields and the warning line; without one of them nothing is checked or sent.
void LogInController::registerPlayer()
{
    if (!userNameField_ || !emailField_ || !passwordField_ || !repeatedPasswordField_ || !warningText_)
        return;
    const std::string userName = userNameField_->getString();
    const std::string email = emailField_->getString();
    const std::string password = passwordField_->getString();
    const Refusal refusal = checkRegistration(userName, email, password, repeatedPasswordField_->getString());
    if (!refusal.message.empty()) {
        showWarning(refusal.message);
        // An earlier refusal may have framed two fields where this one frames a single field, so
        // both frames are cleared before any is placed.
        hideFrames();
        // The order must match the indexes that checkRegistration returns: for different passwords
        // it gives 2 and 3, which frame the password and its repetition.
        engine::ui::TextField* const fields[4]
            = { userNameField_, emailField_, passwordField_, repeatedPasswordField_ };
        if (refusal.firstField >= 0)
            putFrameAround(frame_.get(), fields[refusal.firstField]);
        if (refusal.secondField >= 0)
            putFrameAround(secondFrame_.get(), fields[refusal.secondField]);
        return;
    }
    // The account is stored only once the server has accepted it: a refused name must not
    // become the name every later automatic log-in tries.
    busy_ = true;
    // The callback can run after the window has closed. It holds a weak reference so that it does
    // not keep the token alive itself, and it must test that before using the captured controller.
    std::weak_ptr<int> alive = alive_;
    // The address is sent in its trimmed form. The name and password are captured by value, so
    // what gets stored later is what was sent, even if the fields are edited meanwhile.
    client_.registerUser(userName, password, validateEmail(email),
        [this, alive, userName, password](bool ok, const std::string& message) {
            if (alive.lock())
                registered(ok, message, userName, password);
        });
}

// Handles the server's answer. A refusal leaves the form open with its fields untouched, so that
// the player can correct them and try again.
void LogInController::registered(
    bool ok, const std::string& message, const std::string& userName, const std::string& password)
{
    busy_ = false;
    if (!ok) {
        showWarning(message.empty() ? t2d::utils::translate("Couldn't register") : message);
        return;
    }
    // Stored before the switch, because the log-in form fills its fields from these two places as
    // it is constructed.
    config_.setString(kLogInUserNameKey, userName);
    passwords_.setPassword(userName, password);
    // Closes this window: nothing of it is touched afterwards.
    windows_.switchWindow("multiplayer-login");
}

std::string LogInController::validateEmail(std::string_view text)
{
    // Trimming comes before the length test, so surrounding blanks don't count towards the limit.
    const std::string_view trimmed = trimLogInBlanks(text);
    if (trimmed.size() > kLogInMaxEmailBytes)
        return {};
    // name@domain.tld: the name of letters, digits and "._%+-", the domain of letters,
    // digits, "." and "-", the top level of 2 to 6 letters after the domain's last dot.
    // Checked by hand, not by a pattern matcher that recurses once per character.
    const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    // Takes the first "@". A second one ends up in the domain or the top level, where it is not an
    // accepted character, so the text is refused.
    const size_t at = trimmed.find('@');
    if (at == std::string_view::npos || at == 0)
        return {};
    for (char c : trimmed.substr(0, at))
        if (!isLetter(c) && !isDigit(c) && std::string_view("._%+-").find(c) == std::string_view::npos)
            return {};
    const std::string_view domain = trimmed.substr(at + 1);
    // Splitting at the last dot lets the domain have several parts: "mail.example.org" gives
    // "mail.example" and the top level "org". A dot in first place leaves no domain and is
    // refused.
    const size_t dot = domain.rfind('.');
    if (dot == std::string_view::npos || dot == 0)
        return {};
    for (char c : domain.substr(0, dot))
        if (!isLetter(c) && !isDigit(c) && c != '.' && c != '-')
            return {};
    const std::string_view topLevel = domain.substr(dot + 1);
    if (topLevel.size() < 2 || topLevel.size() > 6)
        return {};
    for (char c : topLevel)
        if (!isLetter(c))
            return {};
    return std::string(trimmed);
}

// Sets one of the two heights measured in the constructor rather than adding to the present one,
// so calling it twice in a row changes nothing further. An empty text brings back the original
// height.
void LogInController::showWarning(const std::string& text)
{
    if (!warningText_ || !formBackground_)
        return;
    warningText_->setString(text);
    formBackground_->setContentSize(engine::Size(formBackground_->getContentSize().width,
        text.empty() ? baseBackgroundHeight_ : warningBackgroundHeight_));
    // The background's size has just changed, so the layout is worked out again from the root.
    engine::ui::doLayout(getRootNode());
}

void LogInController::showLogInFailure(const std::string& message, int result)
{
    if (!userNameField_ || !passwordField_ || !warningText_ || !frame_ || !secondFrame_)
        return;
    hideFrames();
    // Code 18: the server knows no such name and password.
    constexpr int kUnknownUsernameOrPassword = 18;
    // Frames mark the fields only when the name or password is at fault. Another code with a
    // message of its own shows just that message, while code 18 with a message shows the message
    // and both frames.
    if (message.empty() || result == kUnknownUsernameOrPassword) {
        putFrameAround(frame_.get(), userNameField_);
        putFrameAround(secondFrame_.get(), passwordField_);
    }
    showWarning(message.empty() ? t2d::utils::translate("Unrecognised username or password, please try again")
                                : message);
}

void LogInController::hideFrames()
{
    if (frame_)
        frame_->setVisible(false);
    if (secondFrame_)
        secondFrame_->setVisible(false);
}

// Does nothing for a null frame, a null field or a field without a parent, so callers can pass
// frame_.get() unchecked.
void LogInController::putFrameAround(BorderFrame* frame, engine::ui::Widget* field)
{
    if (!frame || !field || !field->getParent())
        return;
    // The frame joins the field's own parent, so that the field's position can be used for it
    // without conversion.
    frame->addTo(field->getParent());
    // The position refers to the anchor point, so the anchor's share of the size is taken off to
    // reach the corner. A field of 200 by 40 at (100, 50) with anchor (0.5, 0.5) has its corner at
    // (0, 30).
    const engine::Size size = field->getContentSize();
    const engine::Vec2 anchor = field->getAnchorPoint();
    // Just outside the field, so that the frame hides none of its text.
    frame->fitAround(field->getPosition() - engine::Vec2(anchor.x * size.width, anchor.y * size.height), size);
    frame->setVisible(true);
}

// Remembers the field that last gained the input. Other events are ignored, so focusedField_ keeps
// its value when a field loses the input.
void LogInController::textFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType type)
{
    if (type != engine::ui::TextField::EventType::ATTACH_WITH_IME)
        return;
    if (auto* field = dynamic_cast<engine::ui::TextField*>(sender))
        focusedField_ = field;
}

// Does nothing until a field has had the input once, since there is no place to start from.
void LogInController::moveFocus(bool backwards)
{
    if (!focusedField_)
        return;
    const auto found = std::find(textFields_.begin(), textFields_.end(), focusedField_);
    if (found == textFields_.end())
        return;
    const size_t count = textFields_.size();
    const size_t i = static_cast<size_t>(found - textFields_.begin());
    // Wraps at both ends: with four fields, forwards from 3 goes to 0 and backwards from 0 goes to
    // 3. The index is unsigned, so 0 must be tested before subtracting.
    const size_t target = backwards ? (i == 0 ? count - 1 : i - 1) : (i + 1 == count ? 0 : i + 1);
    // A null entry leaves the focus where it is. focusedField_ is not set here; textFieldEvent
    // does that when the field reports the input.
    if (engine::ui::TextField* field = textFields_[target])
        field->attachWithIME();
}

// Replaces the field's whole text instead of inserting at the cursor. An empty clipboard leaves
// the field as it was.
void LogInController::pasteIntoFocusedField()
{
    if (!clipboard_ || !focusedField_)
        return;
    const std::string text = clipboard_();
    if (!text.empty())
        focusedField_->setString(text);
}

// When an external launcher started the game there is no menu to return to here, so going back
// runs the exit command instead.
void LogInController::backFromLogin()
{
    if (launcher_.isExternalLaunch()) {
        commands_.run("exit();");
        return;
    }
    windows_.showWindowClosingOthers("start-menu");
}

} // namespace wincontrollers
