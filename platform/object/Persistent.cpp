/*
 * Gives the root classes their property tables, with TPersistent chained to TObject. It also
 * implements the Assign handshake: the target asks the source to assign itself, and by default the
 * source refuses with EConvertError.
 */
#include "platform/object/Persistent.h"

#include "platform/object/ClassInfo.h"
#include "platform/object/Exception.h"
#include "platform/object/Filer.h"

namespace printvane {

TObject::~TObject() = default;

QString TObject::ClassName() const
{
    return ClassInfo().Name;
}

const TClassInfo& TObject::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TObject"), nullptr, {}, {}};
    return info;
}

const TClassInfo& TObject::ClassInfo() const
{
    return StaticClassInfo();
}

const TClassInfo& TPersistent::StaticClassInfo()
{
    static const TClassInfo info{QStringLiteral("TPersistent"), &TObject::StaticClassInfo(), {}, {}};
    return info;
}

const TClassInfo& TPersistent::ClassInfo() const
{
    return StaticClassInfo();
}

void TPersistent::Assign(const TPersistent* ASource)
{
    // A null source is refused at once. Otherwise a source class that knows the target overrides
    // AssignTo, and the base AssignTo raises the error from the target's side.
    if (ASource) {
        ASource->AssignTo(this);
        return;
    }
    AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* ADest) const
{
    ADest->AssignError(this);
}

void TPersistent::AssignError(const TPersistent* ASource) const
{
    const QString source = ASource ? ASource->ClassName() : QStringLiteral("nil");
    // With a null source the message reads "Cannot assign a nil to a" followed by the target's
    // class name.
    throw EConvertError(QStringLiteral("Cannot assign a %1 to a %2").arg(source, ClassName()));
}

void TPersistent::DefineProperties(TFiler&) {}

TFiler::~TFiler() = default;

} // namespace printvane
