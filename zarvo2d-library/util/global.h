#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

/// The application's exception: one (translated) message text, given at construction.
/// Copying keeps the text.
class ZarvoException : public std::exception
{
public:
    explicit ZarvoException(const QString& message);
    ~ZarvoException() override = default;

    /// The message as given.
    const QString& toString() const { return m_message; }
    /// The message in UTF-8.
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};
