#pragma once

// The program's configuration as a text file: every key of section
// "Configuration" of the settings store on a line of its own, the key, "="
// and the value as stored, each line ended by CR LF, in the order the store
// lists the keys. Reading takes lines ended by CR, CR LF or LF and writes
// each value into the section as soon as its line is read.
//
//     WriteConfigurationFile(u"/home/shop/Conf_Quorvik_.txt"_s);
//     ReadConfigurationFile(u"/home/shop/Conf_Quorvik_.txt"_s);

#include <QString>

namespace quorvik {

/// Creates (or replaces) `file` with the section's lines. A section that
/// holds no value leaves the file empty and raises Subscript out of range
/// (9); a file that cannot be written raises the runtime's error.
void WriteConfigurationFile(const QString &file);

/// Writes the key and value of each line of `file` into the section. A line
/// with nothing after its first "=" (an empty line too) is skipped, so an
/// empty value never replaces a stored one. Reading stops, with the lines
/// before it kept, at a value that holds "=" ("Una variabile contiene il
/// carattere =, non è possibile continuare"), and at a line without "=" or
/// with nothing before it (Invalid procedure call, 5).
void ReadConfigurationFile(const QString &file);

} // namespace quorvik
