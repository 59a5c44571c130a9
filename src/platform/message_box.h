#pragma once

#include <string>
#include <string_view>

namespace panelsmith::platform {

/// The program title; every message box carries it unless a caller names another.
inline constexpr std::string_view kProgramTitle = "Ombrix QRL Panelsmith";

enum class MessageIcon { None, Information, Exclamation, Question };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

/// A modal message box. `show` returns when the operator has answered; events keep
/// running underneath, as they do under any modal box.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual MessageAnswer show(const std::string& text, MessageIcon icon,
                               MessageButtons buttons = MessageButtons::Ok,
                               std::string_view title = kProgramTitle) = 0;
};

}  // namespace panelsmith::platform
