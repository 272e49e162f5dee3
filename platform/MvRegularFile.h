#pragma once

class QByteArray;
class QFile;
class QString;

// Opens a file for reading only when it is a regular file (links followed):
// a FIFO, a device or a folder is refused before the opening could wait on
// it or read it without end. False with errno set otherwise; the file is
// then left closed.
bool OpenRegularFile(QFile& file, const QString& path);
// The same for a path given as the bytes of a file name, which need not be
// UTF-8 (Qt's file names cannot hold such bytes).
bool OpenRegularFile(QFile& file, const QByteArray& name);
