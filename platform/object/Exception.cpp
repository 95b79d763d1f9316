/*
 * Keeps the message with a UTF-8 copy, which what() returns.
 */
#include "platform/object/Exception.h"

namespace printvane {

Exception::Exception(QString AMessage)
    : FMessage(std::move(AMessage))
    , FUtf8(FMessage.toUtf8())
{
}

Exception::~Exception() = default;

} // namespace printvane
