// zint is loaded at the first barcode drawn rather than with the program, which needs it only
// for the payment slips' PDF417. These are the zint calls the program makes, each handing on to
// the library's own; where zint cannot be loaded no symbol can be made, as when zint itself
// has no memory for one.

#include <core/engine/ondemandlibrary.h>

#include <zint.h>

namespace {

template <typename Function> Function zintCall(const char *name)
{
    static auto *library = new zorvu::core::OnDemandLibrary(
        ZORVU_ZINT_SONAME, "zint",
        {"ZBarcode_Buffer_Vector", "ZBarcode_Create", "ZBarcode_Delete", "ZBarcode_Encode"});
    return library->function<Function>(name);
}

} // namespace

extern "C" {

int ZBarcode_Buffer_Vector(struct zint_symbol *symbol, int rotate_angle)
{
    static const auto call = zintCall<decltype(&ZBarcode_Buffer_Vector)>("ZBarcode_Buffer_Vector");
    return call ? call(symbol, rotate_angle) : ZINT_ERROR_MEMORY;
}

struct zint_symbol *ZBarcode_Create(void)
{
    static const auto call = zintCall<decltype(&ZBarcode_Create)>("ZBarcode_Create");
    return call ? call() : nullptr;
}

void ZBarcode_Delete(struct zint_symbol *symbol)
{
    static const auto call = zintCall<decltype(&ZBarcode_Delete)>("ZBarcode_Delete");
    if (call)
        call(symbol);
}

int ZBarcode_Encode(struct zint_symbol *symbol, const unsigned char *source, int length)
{
    static const auto call = zintCall<decltype(&ZBarcode_Encode)>("ZBarcode_Encode");
    return call ? call(symbol, source, length) : ZINT_ERROR_MEMORY;
}

} // extern "C"
