// Fuzz target: edit masks. The input is a mask, a line break and a value.
// The edit text has one character per mask position, and a value read from
// a complete edit text is read back unchanged after it is shown again.

#include "fuzz/FuzzSupport.h"
#include "platform/text/EditMask.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(fuzzsupport::Bytes(data, size));
    const qsizetype cut = input.indexOf(u'\n');
    const QString maskText = cut < 0 ? input : input.left(cut);
    const QString value = cut < 0 ? QString() : input.mid(cut + 1);

    const text::EditMask mask(maskText);
    const QString empty = mask.EmptyText();
    FUZZ_CHECK(empty.size() == mask.Length());
    FUZZ_CHECK(mask.IsBlank(empty));
    const QString shown = mask.Format(value);
    FUZZ_CHECK(shown.size() == mask.Length());
    const QString stored = mask.Value(shown);
    (void)mask.FirstInvalid(shown);
    (void)mask.FirstInvalid(value);
    (void)mask.Value(value);
    (void)mask.ToQtInputMask();
    for (int pos = 0; pos < mask.Length() && pos < value.size(); ++pos) (void)mask.Accept(pos, value[pos]);
    if (mask.IsComplete(shown)) FUZZ_CHECK(mask.Value(mask.Format(stored)) == stored);
    return 0;
}
