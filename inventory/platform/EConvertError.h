#pragma once
// The conversion error of the runtime library: a text that should hold a number and does not
// ("'x' is not a valid integer value"). One type for the whole program, from number editors to
// the inventory file's version text.
#include <QString>
#include <stdexcept>

class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& Message() const { return m_message; }

private:
    QString m_message;
};
