// The stored form of components: a readable text, one block per component.
//
//   object NQXPrinter1: TNQXPrinter
//     Units = unMillimeters
//     Title = 'Q3 report'#13#10'draft'
//     Margins.Left = 25.0
//     Margins.MarginsZero = '[top]'
//     Header.StringsData = {
//       05000000 48656C6C6F}
//     object Task1: TNQXStringsPrintTask
//       Printer = NQXPrinter1
//       Lines.Strings = (
//         'first line'
//         'second line')
//     end
//   end
//
// Properties are written only when stored and different from their default;
// a floating-point 0 is never written. Binary data is hex: the 32-bit
// little-endian byte count, then the bytes. Component references are names,
// resolved when the whole text is read; then Loaded() runs on every component
// read. The root writes the named components it owns as nested blocks.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/LibraryExport.h"

#include <QString>

namespace printvane {

// ARoot's stored form, the named components it owns nested in it.
PRINTVANE_EXPORT QString WriteComponent(const TComponent& ARoot);

// Reads the text into an existing root: the top block's class must be the
// root's. Nested blocks are loaded into the root's owned component of that
// name, or created (owned by the root) from the registered class. On an error
// (EReadError naming the line and the property) the components created by this
// read are destroyed.
PRINTVANE_EXPORT void ReadComponent(const QString& AText, TComponent& ARoot);

// Creates the root from its registered class, owned by AOwner, and reads it.
PRINTVANE_EXPORT TComponentPtr<TComponent> CreateComponent(const QString& AText, TComponent* AOwner = nullptr);

} // namespace printvane
