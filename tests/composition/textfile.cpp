// Reading and writing users' text files: UTF-8 or GB18030.
#include <gtest/gtest.h>

#include "metrefixture.h"
#include "store/textfile.h"

using namespace qinvera;

TEST(TextFile, DecodesUtf8OrGb18030)
{
    const QString poem = QStringLiteral("床前明月光，疑是地上霜。\n𠀋字");
    const QByteArray gb = store::encodeText(poem, false);
    EXPECT_NE(gb, poem.toUtf8());
    EXPECT_FALSE(store::isUtf8(gb));
    EXPECT_EQ(store::decodeText(gb), poem);  // a character outside the basic plane survives GB18030
    EXPECT_EQ(store::decodeText(poem.toUtf8()), poem);
    EXPECT_EQ(store::decodeText(QByteArray("\xEF\xBB\xBF") + poem.toUtf8()), poem);
    EXPECT_EQ(store::encodeText(poem, true), poem.toUtf8());
    // GBK bytes of 静夜思 as an older program writes them.
    EXPECT_EQ(store::decodeText(QByteArray("\xbe\xb2\xd2\xb9\xcb\xbc")), QStringLiteral("静夜思"));
    EXPECT_EQ(store::decodeText(QByteArray()), QString());
}
