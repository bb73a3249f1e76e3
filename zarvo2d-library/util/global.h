#pragma once

#include <QString>

/// The application's exception: one (translated) message text, given at construction. It is
/// deliberately not a std::exception: handlers name it, and a handler of standard exceptions
/// never swallows an application message.
class ZarvoException
{
public:
    explicit ZarvoException(const QString& message);
    virtual ~ZarvoException() = default;

    /// The message as given.
    const QString& toString() const { return m_message; }

private:
    QString m_message;
};

/// A failure of the form descriptions of a module or coupling (duplicate or missing forms).
class ZarvoGeneratorException : public ZarvoException
{
public:
    using ZarvoException::ZarvoException;
};
