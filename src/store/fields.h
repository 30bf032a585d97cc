#pragma once
// The names of the stored fields, as the tables hold them (schema.cpp), so
// that code names a field by a constant instead of writing its name out.
// The same name in several tables (题目 in poem, userpoem, poemsc, …) is one
// constant.
#include <QString>

namespace qinvera::store::fields {

inline const QString number = QStringLiteral("编号");
inline const QString title = QStringLiteral("题目");
inline const QString author = QStringLiteral("作者");
inline const QString era = QStringLiteral("年代");
inline const QString category = QStringLiteral("类别");
inline const QString genre = QStringLiteral("体裁");
inline const QString content = QStringLiteral("内容");
inline const QString notes = QStringLiteral("考证");
inline const QString impressions = QStringLiteral("感想");
inline const QString source = QStringLiteral("出处");
inline const QString authorNumber = QStringLiteral("作者编号");
inline const QString firstLine = QStringLiteral("第一句");
inline const QString profile = QStringLiteral("简介");
inline const QString commentary = QStringLiteral("评述");
inline const QString initials = QStringLiteral("拼音码");
inline const QString memberName = QStringLiteral("姓名");
inline const QString website = QStringLiteral("网址");
inline const QString email = QStringLiteral("email");
inline const QString address = QStringLiteral("地址");
inline const QString score = QStringLiteral("积分");
inline const QString authorScore = QStringLiteral("作者积分");
inline const QString titleScore = QStringLiteral("标题积分");
inline const QString blankScore = QStringLiteral("填空积分");
inline const QString answerCount = QStringLiteral("总答题数");
inline const QString wrongCount = QStringLiteral("出错次数");
inline const QString description = QStringLiteral("说明");
inline const QString condition = QStringLiteral("条件");
inline const QString character = QStringLiteral("字名");
inline const QString shiTone = QStringLiteral("诗韵平仄");
inline const QString shiRhymes = QStringLiteral("诗韵描述");
inline const QString ciTone = QStringLiteral("词韵平仄");
inline const QString ciRhymes = QStringLiteral("词韵描述");
inline const QString word = QStringLiteral("词语");
inline const QString wordPinyin = QStringLiteral("拼音");
inline const QString tuneName = QStringLiteral("词牌名");
inline const QString pattern = QStringLiteral("格律");
inline const QString articleTitle = QStringLiteral("文章题目");
inline const QString fileName = QStringLiteral("文件名");
inline const QString annotatedCharacter = QStringLiteral("hz");
inline const QString pinyin = QStringLiteral("py");
inline const QString otherReadings = QStringLiteral("dyz");
inline const QString pinyinNotes = QStringLiteral("zs");
inline const QString firstWord = QStringLiteral("起词");
inline const QString pairedWord = QStringLiteral("对词");
inline const QString occurrences = QStringLiteral("次数");
inline const QString backupFile = QStringLiteral("filename");
inline const QString backupItem = QStringLiteral("item");
inline const QString backupTicked = QStringLiteral("back");
inline const QString backupTime = QStringLiteral("date_time");
inline const QString recordCount = QStringLiteral("记录条数");
inline const QString characterTotal = QStringLiteral("用字总数");
inline const QString distinctCharacters = QStringLiteral("不同字总数");
inline const QString detailedResult = QStringLiteral("详细结果");
inline const QString usedCharacter = QStringLiteral("用字");
inline const QString ratio = QStringLiteral("比率");
inline const QString memoText = QStringLiteral("txtnr");
inline const QString poemCount = QStringLiteral("诗词条数");
inline const QString settingsMember = QStringLiteral("使用者");
inline const QString settingsAutoSignIn = QStringLiteral("自动登录");
inline const QString settingsFirstScreen = QStringLiteral("初始");
inline const QString settingsPrintNotes = QStringLiteral("打印注释");
inline const QString settingsPrintImpressions = QStringLiteral("打印感想");
inline const QString settingsPrintSource = QStringLiteral("打印出处");
inline const QString settingsAlignment = QStringLiteral("对齐方式");
inline const QString settingsPrintMode = QStringLiteral("打印方式");
inline const QString settingsWallpaper = QStringLiteral("图象");
inline const QString settingsMusic = QStringLiteral("声音");
inline const QString settingsMusicOn = QStringLiteral("声音开关");
inline const QString settingsFont = QStringLiteral("字体");
inline const QString settingsColour = QStringLiteral("颜色");
inline const QString settingsScalableFonts = QStringLiteral("字体可伸缩");
inline const QString settingsTurnDelay = QStringLiteral("翻页延时数");
inline const QString settingsRestoreCondition = QStringLiteral("恢复浏览条件");
inline const QString settingsBrowseCondition = QStringLiteral("当前浏览条件");
inline const QString settingsBrowseNumber = QStringLiteral("当前浏览编号");
inline const QString settingsLocateTable = QStringLiteral("当前库");
inline const QString settingsLocateCondition = QStringLiteral("当前定位条件");

}  // namespace qinvera::store::fields
