#pragma once

#include <QDialog>

/// The "About..." window of the programs: the product with its version, the finite element
/// library, the libraries used, the licence and the machine's data on five tabs, and a button that
/// checks for a newer version.
class AboutDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AboutDialog(QWidget* parent = nullptr);
    ~AboutDialog() override;

private slots:
    void checkVersion();

private:
    void createControls();
    QWidget* createZarvo2D();
    QWidget* createVosmek2D();
    QWidget* createLibraries();
    QWidget* createLicense();
    QWidget* createSysinfo();
};
