// Version values of a program file. The build embeds a marked block of
// version values in every executable that links this library; the values are
// read back from the file itself, as from a version resource.
#pragma once

#include <QString>
#include <QStringList>

// The value of key (CompanyName, FileDescription, FileVersion, InternalName,
// LegalCopyright, OriginalFilename, ProductName, ProductVersion, Comments) in
// the version block of the file: the first translation of the block selects
// its string table. Empty when the file cannot be read, has no version block,
// or the table has no such key.
QString FileVersionValue(const QString &fileName, const QString &key);

// The same value from the block this program carries, without reading a file.
QString EmbeddedVersionValue(const QString &key);

// The standard string keys, in the order an about window lists them.
QStringList StandardVersionKeys();
