// The program's icons come from its own resources, each as one pixmap of the size it is
// shown at, and reading them loads no image plugin. A resource that is not registered (the
// static library's registration dropped by the linker) gives a null icon without any error,
// which only a look at the window would otherwise reveal.

#include "app/appicons.h"
#include "app/mainwindow.h"
#include "timetext/calendar.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// The image format plugins mapped into this process, one path a line, as the dynamic
// loader sees them.
std::string LoadedImagePlugins() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return "(no /proc/self/maps)";
    std::set<std::string> found;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/"))
            found.insert(line.mid(line.indexOf('/')).toStdString());
    std::string paths;
    for (const std::string& path : found)
        paths += path + "\n";
    return paths;
}

// Runs first in this executable: nothing before it has read an image.
TEST(AppIconsTest, EachIsOnePixmapOfItsShownSizeReadWithoutImagePlugins) {
    struct Case {
        const char* name;
        QIcon (*icon)();
        int size;
    };
    const Case cases[] = {
        {"window", app::WindowIcon, 64},
        {"spara", app::SaveButtonIcon, 16},
        {"avsluta", app::CloseButtonIcon, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QIcon icon = c.icon();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), QList<QSize>{QSize(c.size, c.size)});
        const QImage image = icon.pixmap(c.size).toImage();
        EXPECT_EQ(image.size(), QSize(c.size, c.size));
        // Drawn, not blank: some pixel is opaque and some is see-through.
        bool opaque = false;
        bool clear = false;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                opaque = opaque || alpha == 255;
                clear = clear || alpha == 0;
            }
        EXPECT_TRUE(opaque);
        EXPECT_TRUE(clear);
    }
    EXPECT_EQ(LoadedImagePlugins(), "");
}

TEST(AppIconsTest, TheWindowsButtonsShowTheirPixmaps) {
    app::MainWindow window;
    const struct {
        QPushButton* button;
        QIcon icon;
    } buttons[] = {{window.Controls().saveButton, app::SaveButtonIcon()},
                   {window.Controls().quitButton, app::CloseButtonIcon()}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.button->text().toStdString());
        ASSERT_FALSE(b.button->icon().isNull());
        EXPECT_EQ(b.button->icon().pixmap(16).toImage(), b.icon.pixmap(16).toImage());
    }
    EXPECT_EQ(LoadedImagePlugins(), "");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    timetext::InitStartStamp();
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
