#include "app/inifile.h"

#include <gtest/gtest.h>

using namespace quor;

TEST(IniFile, ReadsLikeThePrivateProfileReader) {
    const IniFile ini = IniFile::fromText(QStringLiteral("; comment\r\n"
                                                         "[Other]\r\n"
                                                         "1=wrong\r\n"
                                                         "[ 2 ]\r\n"
                                                         "1 = 202999, \"raw\" %value\r\n"
                                                         "EMPTY=\r\n"
                                                         "Quoted=\"a b\"\r\n"
                                                         "1=second\r\n"));
    EXPECT_EQ(ini.value(QStringLiteral("2"), QStringLiteral("1")).value(),
              QStringLiteral("202999, \"raw\" %value"));
    EXPECT_EQ(ini.value(QStringLiteral("2"), QStringLiteral("empty")).value(), QString());
    EXPECT_EQ(ini.value(QStringLiteral("2"), QStringLiteral("quoted")).value(),
              QStringLiteral("a b"));
    EXPECT_FALSE(ini.value(QStringLiteral("2"), QStringLiteral("3")).has_value());
    EXPECT_FALSE(ini.value(QStringLiteral("missing"), QStringLiteral("1")).has_value());
    EXPECT_EQ(ini.readString(QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("def")),
              QStringLiteral("def"));
}
