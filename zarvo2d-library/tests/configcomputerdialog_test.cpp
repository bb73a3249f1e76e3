// The options dialog: its round trip through the configuration and the settings store, its
// bounds, its pages and what Cancel leaves alone.

#include "app_environment.h"
#include "gui/configcomputerdialog.h"
#include "util/conf.h"
#include "util/global.h"
#include "util/util.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <omp.h>

namespace
{

// The dialog with the language warning counted instead of shown.
class CountingDialog : public ConfigComputerDialog
{
public:
    CountingDialog() : ConfigComputerDialog(nullptr) {}
    int warnings = 0;

protected:
    void warnLanguageChanged() override { ++warnings; }
};

// The tests share the application's one configuration and its settings store. SetUp drops values
// left in memory, and TearDown also saves the defaults, which overwrites what an accepted dialog
// has stored.
class Options : public ::testing::Test
{
protected:
    void SetUp() override { config()->clear(); }
    void TearDown() override
    {
        config()->clear();
        // clear() changes only the values in memory; without the save, a later load would bring
        // this test's values back.
        config()->save();
    }

    static Config* config() { return Zarvo2D::configComputer(); }

    // The controls by their object names.
    static QSpinBox* spin(QDialog& dialog, const char* name)
    {
        return dialog.findChild<QSpinBox*>(name);
    }
    // Check boxes are found by their label, not by an object name, so the text must match exactly
    // what the dialog shows. With no match the result is null, which the callers do not check.
    static QCheckBox* check(QDialog& dialog, const QString& text)
    {
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text() == text)
                return box;
        return nullptr;
    }
    static QComboBox* combo(QDialog& dialog, const char* name)
    {
        return dialog.findChild<QComboBox*>(name);
    }

    // The methods are called by name through Qt's meta-object system, so they need not be public
    // and no button has to be clicked. The call is direct within one thread: the dialog has
    // finished its work when it returns.
    static void accept(QDialog& dialog) { QMetaObject::invokeMethod(&dialog, "doAccept"); }
    static void reject(QDialog& dialog) { QMetaObject::invokeMethod(&dialog, "doReject"); }
};

// Object names of the controls, as spin() and combo() look them up; they must stay equal to those
// the dialog gives.
const char* const Style = "cmbGUIStyle";
const char* const Language = "cmbLanguage";
const char* const RulersFont = "cmbRulersFont";
const char* const PostFont = "cmbPostFont";
const char* const MatrixFormat = "cmbLinearSystemFormat";
const char* const RulersSize = "txtRulersFontSizes";
const char* const PostSize = "txtPostFontSizes";
const char* const Threads = "txtNumOfThreads";
const char* const Cache = "txtCacheSize";

// Follows each value along the whole way: from the configuration into the controls, back on
// accept, out to the store, and into a second dialog.
TEST_F(Options, AcceptedValuesRoundTripThroughTheSettingsStore)
{
    const QString otherStyle = QStyleFactory::keys().last();
    {
        CountingDialog dialog;
        // The loaded values are the configuration's.
        EXPECT_EQ(check(dialog, "Show grid")->isChecked(), true);
        EXPECT_EQ(spin(dialog, Cache)->value(), 10);
        // The matrix format is compared by its item data, the number the configuration keeps,
        // because the position in the list is another number.
        EXPECT_EQ(combo(dialog, MatrixFormat)->currentData().toInt(), 4);
        EXPECT_EQ(combo(dialog, RulersFont)->currentData().toString(), "Droid");

        combo(dialog, Style)->setCurrentText(otherStyle);
        check(dialog, "Show grid")->setChecked(false);
        check(dialog, "Show value result in line edit input")->setChecked(true);
        check(dialog, "Save matrix and RHS")->setChecked(true);
        spin(dialog, RulersSize)->setValue(21);
        spin(dialog, PostSize)->setValue(7);
        // One thread is within the bounds on any machine.
        spin(dialog, Threads)->setValue(1);
        spin(dialog, Cache)->setValue(33);
        combo(dialog, MatrixFormat)->setCurrentIndex(combo(dialog, MatrixFormat)->findData(1));
        accept(dialog);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        // The language was left alone, so there is nothing to warn about.
        EXPECT_EQ(dialog.warnings, 0);
        // The style is applied at once.
        EXPECT_EQ(QApplication::style()->objectName().toLower(), otherStyle.toLower());
    }

    // Written to the store: a fresh load reads them back.
    config()->clear();
    // clear() has put the defaults back in memory, so the values checked below can only have come
    // from the store.
    config()->load();
    EXPECT_EQ(config()->value(Config::Config_GUIStyle).toString(), otherStyle);
    EXPECT_FALSE(config()->value(Config::Config_ShowGrid).toBool());
    EXPECT_TRUE(config()->value(Config::Config_ShowResults).toBool());
    EXPECT_TRUE(config()->value(Config::Config_LinearSystemSave).toBool());
    EXPECT_EQ(config()->value(Config::Config_RulersFontPointSize).toInt(), 21);
    EXPECT_EQ(config()->value(Config::Config_PostFontPointSize).toInt(), 7);
    EXPECT_EQ(config()->value(Config::Config_NumberOfThreads).toInt(), 1);
    EXPECT_EQ(config()->value(Config::Config_CacheSize).toInt(), 33);
    EXPECT_EQ(config()->value(Config::Config_LinearSystemFormat).toInt(), 1);
    EXPECT_EQ(QSettings().value("Config_CacheSize").toInt(), 33);

    // And a new dialog shows them.
    CountingDialog again;
    EXPECT_EQ(combo(again, Style)->currentText(), otherStyle);
    EXPECT_FALSE(check(again, "Show grid")->isChecked());
    EXPECT_EQ(spin(again, Cache)->value(), 33);
    EXPECT_EQ(combo(again, MatrixFormat)->currentData().toInt(), 1);
    // Closes the second dialog without storing anything.
    reject(again);
}

TEST_F(Options, CancelStoresNothingNotEvenTheStyle)
{
    config()->setValue(Config::Config_GUIStyle, QString("Fusion"));
    config()->save();
    // The style belongs to the application and outlasts a test, so it is set here to match the
    // stored one before the dialog is opened.
    QApplication::setStyle("Fusion");

    CountingDialog dialog;
    // Picks a style other than the current one: the last in the list if Fusion is the first,
    // otherwise the first.
    combo(dialog, Style)
        ->setCurrentText(QStyleFactory::keys().first() == "Fusion" ? QStyleFactory::keys().last()
                                                                   : QStyleFactory::keys().first());
    // 49 lies within the bounds of 2 to 50, so the box takes it, and it would show up as 49 if
    // Cancel stored it.
    spin(dialog, Cache)->setValue(49);
    check(dialog, "Show axes")->setChecked(false);
    reject(dialog);

    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(config()->value(Config::Config_GUIStyle).toString(), "Fusion");
    EXPECT_EQ(config()->value(Config::Config_CacheSize).toInt(), 10);
    EXPECT_TRUE(config()->value(Config::Config_ShowAxes).toBool());
    EXPECT_EQ(QApplication::style()->objectName().toLower(), "fusion");
}

// Stored values that are no longer offered: a style falls back to the first item (and is stored
// as that); a matrix format or font leaves its box empty and keeps its value.
TEST_F(Options, ValuesNoLongerOffered)
{
    config()->setValue(Config::Config_GUIStyle, QString("NoSuchStyle"));
    // 3 is within the configuration's range of 1 to 4, but the dialog offers only 1 and 4.
    config()->setValue(Config::Config_LinearSystemFormat, 3);
    config()->setValue(Config::Config_PostFontFamily, QString("NoSuchFont"));

    CountingDialog dialog;
    // Index 0 is a real choice that accept stores, while -1 means no choice, and accept then
    // leaves the stored value as it was.
    EXPECT_EQ(combo(dialog, Style)->currentIndex(), 0);
    EXPECT_EQ(combo(dialog, MatrixFormat)->currentIndex(), -1);
    EXPECT_EQ(combo(dialog, PostFont)->currentIndex(), -1);
    accept(dialog);

    EXPECT_EQ(config()->value(Config::Config_GUIStyle).toString(), QStyleFactory::keys().first());
    EXPECT_EQ(config()->value(Config::Config_LinearSystemFormat).toInt(), 3);
    EXPECT_EQ(config()->value(Config::Config_PostFontFamily).toString(), "NoSuchFont");
}

// The language box offers the installed translations, German and English, by their own names
// (the codes are what the settings keep). Another language than the stored one warns once that a
// restart is needed and is stored; a stored language that is not installed falls back to the
// first.
TEST_F(Options, LanguageChangeWarnsOnce)
{
    config()->setValue(Config::Config_Locale, QString("en_US"));
    CountingDialog unchanged;
    QComboBox* languages = combo(unchanged, Language);
    // Fatal, because the items are read by their index below.
    ASSERT_EQ(languages->count(), 2);
    EXPECT_EQ(languages->itemText(0), "Deutsch");
    EXPECT_EQ(languages->itemData(0).toString(), "de_DE");
    // Another word may stand before "English" in the name, so only its end is compared.
    EXPECT_TRUE(languages->itemText(1).endsWith("English")) << languages->itemText(1).toStdString();
    EXPECT_EQ(languages->itemData(1).toString(), "en_US");
    EXPECT_EQ(languages->currentData().toString(), "en_US");
    accept(unchanged);
    EXPECT_EQ(unchanged.warnings, 0);

    CountingDialog changed;
    combo(changed, Language)->setCurrentText("Deutsch");
    accept(changed);
    EXPECT_EQ(changed.warnings, 1);
    EXPECT_EQ(config()->value(Config::Config_Locale).toString(), "de_DE");

    config()->setValue(Config::Config_Locale, QString("xx_XX"));
    CountingDialog missing;
    EXPECT_EQ(combo(missing, Language)->currentData().toString(), "de_DE");
    // Nothing was chosen by hand here: the box fell back to "de_DE", which differs from the stored
    // "xx_XX", so accepting counts as a change of language and warns.
    accept(missing);
    EXPECT_EQ(missing.warnings, 1);
    EXPECT_EQ(config()->value(Config::Config_Locale).toString(), "de_DE");
    config()->setValue(Config::Config_Locale, QString("en_US"));
}

// The limits of the cache and the font sizes are the ranges the configuration allows for stored
// values, so a number accepted here is not refused at the next load. The limit for threads follows
// the machine.
TEST_F(Options, BoundsPagesAndFixedSize)
{
    CountingDialog dialog;
    EXPECT_EQ(spin(dialog, Threads)->minimum(), 1);
    EXPECT_EQ(spin(dialog, Threads)->maximum(), omp_get_max_threads());
    EXPECT_EQ(spin(dialog, Cache)->minimum(), 2);
    EXPECT_EQ(spin(dialog, Cache)->maximum(), 50);
    for (const char* i : {RulersSize, PostSize}) {
        EXPECT_EQ(spin(dialog, i)->minimum(), 6);
        EXPECT_EQ(spin(dialog, i)->maximum(), 40);
    }
    // Only the plain text and MAT formats are offered.
    ASSERT_EQ(combo(dialog, MatrixFormat)->count(), 2);
    EXPECT_EQ(combo(dialog, MatrixFormat)->itemData(0).toInt(), 1);
    EXPECT_EQ(combo(dialog, MatrixFormat)->itemData(1).toInt(), 4);

    // Equal minimum and maximum sizes are how Qt expresses a window that cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());

    auto* list = dialog.findChild<QListWidget*>();
    auto* pages = dialog.findChild<QStackedWidget*>();
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), "Main");
    EXPECT_EQ(list->item(1)->text(), "Solver");
    EXPECT_EQ(pages->currentIndex(), 0);
    list->setCurrentRow(1);
    // A page is recognised by a control it holds, not by its index, so the row "Solver" must
    // really lead to the number of threads.
    EXPECT_TRUE(pages->currentWidget()->isAncestorOf(spin(dialog, Threads)));
    list->setCurrentRow(0);
    EXPECT_TRUE(pages->currentWidget()->isAncestorOf(spin(dialog, RulersSize)));
}

} // namespace
