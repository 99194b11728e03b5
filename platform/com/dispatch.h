#pragma once

// Late-bound calls on objects by member name, the letter case ignored. Properties are Q_PROPERTY,
// methods Q_INVOKABLE or public slots. A method with the member's name and one parameter serves as a
// write-only property (Qt has no write-only Q_PROPERTY). Errors are tiv::Error: 91 for a null object,
// 438 for a member the object does not have (or a read of a write-only / write of a read-only
// property), 450 for a wrong number of arguments, 13 for a value that does not convert to the
// member's type. An error thrown by the member itself reaches the caller unchanged.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace tiv::com {

// A property's value; a method of that name without arguments is called and its result returned.
QVariant getProperty(QObject* object, const QString& name);
// Writes the property, converting the value to its type (the number 1 written to a text reads "1").
void setProperty(QObject* object, const QString& name, const QVariant& value);
// Calls the method whose name and number of parameters fit, each argument converted to its parameter's
// type; the method's result, empty for none. Without arguments a property of that name is read.
QVariant call(QObject* object, const QString& name, const QVariantList& args = {});
// Whether the object has a property or method of that name.
bool hasMember(QObject* object, const QString& name);

} // namespace tiv::com
