#pragma once

// The "," and "." a person types into a number's box, one way in every
// editor (com::decimalKeyTyped): while the box holds no comma either key is
// the decimal comma; a separator after a comma a "." made turns that one
// back into the thousands' point. The box remembers which comma a "." made.
//
//     ui::setKeyPressHandler(box, [box](int16_t &key) {
//         if (key == ',' || key == '.') ui::typeDecimalKey(box, key);
//     });

#include <cstdint>

class QLineEdit;

namespace ui {

class MaskEdBox;

/// `keyAscii` (a "," or ".") becomes the character it types into `box`;
/// the box's text may change first (a comma becoming a point).
void typeDecimalKey(QLineEdit *box, int16_t &keyAscii);
void typeDecimalKey(MaskEdBox *box, int16_t &keyAscii);
void typeDecimalKey(MaskEdBox *box, int &keyAscii);

} // namespace ui
