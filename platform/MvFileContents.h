#pragma once

class QByteArray;
class QString;

// Makes the bytes the whole contents of the file at path (links followed),
// the way a saved file should change for the people who share it.
//
// Where the file can be replaced as it is, a new file is written beside it
// and takes its place only once it is whole, so a failed write leaves the
// old file as it was. The new file keeps the old one's mode, owner and group.
// A file that cannot be replaced that way is written into instead, so that
// it keeps its owner, group, mode and links: a folder the writer may not
// write, an owner or group the writer cannot give a new file, a file with
// more than one link, something that is no regular file (a device). A write
// into the file that fails puts the old contents back where it can.
//
// False, with errno set, when the file was not written whole.
bool SaveFileContents(const QString& path, const QByteArray& contents);
