#include "store/prompt.h"

namespace qinvera::store {

Message Message::info(const QString &text, const QString &title)
{
    return Message{title, text, Icon::Information, Buttons::Ok, Answer::Ok};
}

Message Message::warning(const QString &text, const QString &title)
{
    return Message{title, text, Icon::Exclamation, Buttons::Ok, Answer::Ok};
}

Message Message::stop(const QString &text, const QString &title)
{
    return Message{title, text, Icon::Stop, Buttons::Ok, Answer::Ok};
}

Message Message::question(const QString &text, const QString &title, Answer defaultButton)
{
    return Message{title, text, Icon::Question, Buttons::YesNo, defaultButton};
}

}  // namespace qinvera::store
