#include "util/global.h"

ZarvoException::ZarvoException(const QString& message) : m_message(message) {}
