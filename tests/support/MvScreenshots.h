#pragma once

#include <QPixmap>
#include <QString>

#include <utility>
#include <vector>

// Where tests save the screenshots and picture sheets they make, for people
// to look at: <build>/tests/screenshots/<fileName>.
QString ScreenshotPath(const QString& fileName);

// Saves named pictures side by side, icons enlarged without smoothing, over a
// chequerboard (so that transparent pixels show), its name and size below it.
bool SavePictureSheet(const QString& fileName, const std::vector<std::pair<QString, QPixmap>>& pictures,
                      int scale = 6, int columns = 6);
