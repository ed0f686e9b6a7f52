// A page of the keyboard is a symbol page or a registered layout's letters, never a text: a
// mistyped page id would build no keys at all.
#include "keyboard/MonoKeyboard.hpp"

void toNumbers(quillet::MonoKeyboard& keyboard) {
#ifdef WELL_FORMED
    keyboard.switchToKeyboard(quillet::SymbolPage::NUMERIC, 0.3);
#else
    keyboard.switchToKeyboard("NUMERC", 0.3);
#endif
}
