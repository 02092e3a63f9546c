#include "platform/codepage.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(CodePage, SwedishLettersAreOneByteEachInWindows1252) {
    EXPECT_EQ(ToAnsi(QStringLiteral("Åsa Öberg-Ärlig")), "\xC5sa \xD6"
                                                         "berg-\xC4rlig");
    EXPECT_EQ(FromAnsi("M\xE5ndag \x80 \x96"), QStringLiteral("Måndag € –"));
}

TEST(CodePage, MissingCharactersBecomeQuestionMarks) {
    // Cyrillic, CJK and a character outside the BMP (one "?" for its surrogate pair).
    EXPECT_EQ(ToAnsi(QStringLiteral("Ж水😀a")), "???a");
}

TEST(CodePage, ToAnsiCutsToTheCapacity) {
    EXPECT_EQ(ToAnsi(QStringLiteral("abcdef"), 4), "abcd");
    EXPECT_EQ(ToAnsi(QStringLiteral("åäö"), 0), "");
    EXPECT_EQ(ToAnsi(QString(), 10), "");
}

TEST(CodePage, EveryByteSurvivesTheRoundTripThroughUtf16) {
    // Loaded strings are shown and stored again; no byte may change on the way, including
    // the five bytes Windows-1252 leaves undefined.
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(ToAnsi(FromAnsi(all)), all);
}

TEST(CodePage, OemBytesAreReadAsCodePage850) {
    // 0x94 = ö, 0x86 = å, 0x8E = Ä, 0x99 = Ö in code page 850.
    EXPECT_EQ(OemToAnsi("L\x94rdag M\x86ndag \x8E\x99"), "L\xF6rdag M\xE5ndag \xC4\xD6");
    // Box-drawing characters have no Windows-1252 counterpart.
    EXPECT_EQ(OemToAnsi("\xC9\xCD"), "??");
    EXPECT_EQ(OemToAnsi("plain"), "plain");
}
