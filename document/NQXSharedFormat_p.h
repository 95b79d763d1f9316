// Formats shared between document elements: many parts or cells point at one
// format, and the one that is changed gets its own copy first.
#pragma once

#include <memory>

namespace printvane::detail {

// AFormat, or a default one while there is none.
template <class TFormat>
const TFormat& SharedOrDefault(const std::shared_ptr<TFormat>& AFormat)
{
    static const TFormat fresh;
    return AFormat ? *AFormat : fresh;
}

// AFormat made the caller's alone, to be changed. ATextOf gives a format's
// text settings, whose RTF flag Assign leaves alone and the copy keeps.
template <class TFormat, class TTextOf>
TFormat& OwnFormat(std::shared_ptr<TFormat>& AFormat, TTextOf ATextOf)
{
    if (!AFormat) {
        AFormat = std::make_shared<TFormat>();
    } else if (AFormat.use_count() > 1) {
        auto own = std::make_shared<TFormat>();
        own->Assign(AFormat.get());
        ATextOf(*own).SetIsRTF(ATextOf(*AFormat).IsRTF());
        AFormat = std::move(own);
    }
    return *AFormat;
}

} // namespace printvane::detail
