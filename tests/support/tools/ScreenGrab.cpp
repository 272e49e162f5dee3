// Saves the pixels of the X screen, or of one window, as a PNG file:
//   support_screengrab <file.png> [<window id>]
// It runs on the xcb platform, so the pixels come from the X server itself.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2 || arguments.size() > 3) {
        std::fprintf(stderr, "usage: support_screengrab <file.png> [<window id>]\n");
        return 2;
    }
    if (QGuiApplication::platformName() != "xcb") {
        std::fprintf(stderr, "support_screengrab runs on the xcb platform, not %s\n",
                     qPrintable(QGuiApplication::platformName()));
        return 2;
    }
    bool ok = true;
    const WId window = arguments.size() == 3 ? arguments[2].toULongLong(&ok) : 0;
    if (!ok) {
        std::fprintf(stderr, "not a window id: %s\n", qPrintable(arguments[2]));
        return 2;
    }
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(window);
    if (shot.isNull()) {
        std::fprintf(stderr, "cannot grab window %llu\n", static_cast<unsigned long long>(window));
        return 1;
    }
    if (!shot.save(arguments[1], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
