#include "platform/com/dispatch.h"

#include "platform/sys/error.h"
#include "platform/sys/runtime.h"

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaProperty>
#include <algorithm>
#include <optional>
#include <vector>

namespace tiv::com {

namespace {

constexpr int WrongArgumentCount = err::WrongArgumentCount;

QString sourceOf(QObject* object) {
    return QString::fromUtf8(object->metaObject()->className());
}

[[noreturn]] void fail(int number, QObject* object) {
    throw Error::standard(number, sourceOf(object));
}

[[noreturn]] void failWrongArgumentCount(QObject* object) {
    throw Error(WrongArgumentCount,
                QStringLiteral("Numero di argomenti errato o assegnazione di proprietà non valida"),
                sourceOf(object));
}

void requireObject(QObject* object) {
    if (!object)
        throw Error::standard(err::ObjectNotSet);
}

bool sameName(const char* memberName, const QString& name) {
    return QString::fromUtf8(memberName).compare(name, Qt::CaseInsensitive) == 0;
}

// The property of that name; the most derived class wins.
std::optional<QMetaProperty> findProperty(QObject* object, const QString& name) {
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->propertyCount() - 1; i >= 0; --i) {
        if (sameName(meta->property(i).name(), name))
            return meta->property(i);
    }
    return std::nullopt;
}

// The callable methods of that name, most derived first. Default arguments are separate overloads.
std::vector<QMetaMethod> findMethods(QObject* object, const QString& name) {
    std::vector<QMetaMethod> methods;
    const QMetaObject* meta = object->metaObject();
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        const bool callable =
            method.methodType() == QMetaMethod::Method ||
            (method.methodType() == QMetaMethod::Slot && method.access() == QMetaMethod::Public);
        if (callable && sameName(method.name().constData(), name))
            methods.push_back(method);
    }
    return methods;
}

bool isVariant(QMetaType type) {
    return type == QMetaType::fromType<QVariant>();
}

// The value as the target type, in out; false when it does not convert.
bool convertTo(const QVariant& value, QMetaType target, QVariant& out) {
    if (isVariant(target)) {
        out = value;
        return true;
    }
    if (target.flags() & QMetaType::PointerToQObject) {
        QObject* pointer = nullptr;
        if (value.isValid()) {
            const QMetaType objectType = QMetaType::fromType<QObject*>();
            if (value.metaType().flags() & QMetaType::PointerToQObject)
                pointer = *static_cast<QObject* const*>(value.constData());
            else if (QMetaType::hasRegisteredConverterFunction(value.metaType(), objectType))
                // Objects held another way (a recordset in its shared_ptr) give their QObject through the
                // converter their library registers.
                QMetaType::convert(value.metaType(), value.constData(), objectType, &pointer);
            else if (value.metaType() != QMetaType::fromType<std::nullptr_t>())
                return false;
        }
        if (pointer && !pointer->metaObject()->inherits(target.metaObject()))
            return false;
        // QObject comes first in every QObject class, so the pointer value is the same for the target.
        out = QVariant(target, &pointer);
        return true;
    }
    if (!value.isValid()) {
        // An empty value is the type's own empty value: "" for a text, 0 for a number.
        out = QVariant(target, nullptr);
        return true;
    }
    out = value;
    if (value.metaType() == target)
        return true;
    if (target == QMetaType::fromType<QString>() && (value.metaType() == QMetaType::fromType<double>() ||
                                                     value.metaType() == QMetaType::fromType<float>())) {
        // A number written to a text member arrives as the system writes numbers: decimal comma, no grouping.
        out = sys::generalNumber(value.toDouble());
        return true;
    }
    return out.convert(target);
}

// Storage for a value of the type that a meta call fills through a pointer.
struct ValueStorage {
    explicit ValueStorage(QMetaType type)
        : variantType(isVariant(type)) {
        if (!variantType && type.isValid() && type.id() != QMetaType::Void)
            value = QVariant(type, nullptr);
    }
    void* pointer() {
        if (variantType)
            return &value;
        return value.isValid() ? value.data() : nullptr;
    }
    bool variantType;
    QVariant value;
};

QVariant readProperty(QObject* object, const QMetaProperty& property) {
    if (!property.isReadable())
        fail(err::MemberNotSupported, object);
    // Straight through the object's meta call, so that an error thrown by the getter reaches the caller.
    ValueStorage result(property.metaType());
    int status = -1;
    void* argv[] = {result.pointer(), &result.value, &status};
    QMetaObject::metacall(object, QMetaObject::ReadProperty, property.propertyIndex(), argv);
    return result.value;
}

void writeProperty(QObject* object, const QMetaProperty& property, const QVariant& value) {
    if (!property.isWritable())
        fail(err::MemberNotSupported, object);
    QVariant converted;
    if (!convertTo(value, property.metaType(), converted))
        fail(err::TypeMismatch, object);
    int status = -1;
    int flags = 0;
    void* argv[] = {isVariant(property.metaType()) ? static_cast<void*>(&converted) : converted.data(),
                    &converted, &status, &flags};
    QMetaObject::metacall(object, QMetaObject::WriteProperty, property.propertyIndex(), argv);
}

QVariant invoke(QObject* object, const std::vector<QMetaMethod>& methods, const QVariantList& args) {
    const QMetaMethod* best = nullptr;
    std::vector<QVariant> bestArgs;
    int bestExact = -1;
    bool countFits = false;
    for (const QMetaMethod& method : methods) {
        if (method.parameterCount() != args.size())
            continue;
        countFits = true;
        std::vector<QVariant> converted(args.size());
        int exact = 0;
        bool fits = true;
        for (int i = 0; i < args.size() && fits; ++i) {
            const QMetaType type = method.parameterMetaType(i);
            fits = convertTo(args[i], type, converted[i]);
            if (isVariant(type) || args[i].metaType() == type)
                ++exact;
        }
        if (fits && exact > bestExact) {
            best = &method;
            bestArgs = std::move(converted);
            bestExact = exact;
        }
    }
    if (!countFits)
        failWrongArgumentCount(object);
    if (!best)
        fail(err::TypeMismatch, object);

    ValueStorage result(best->returnMetaType());
    std::vector<void*> argv{result.pointer()};
    for (int i = 0; i < args.size(); ++i)
        argv.push_back(isVariant(best->parameterMetaType(i)) ? static_cast<void*>(&bestArgs[i])
                                                             : bestArgs[i].data());
    // QMetaMethod::invoke is not used: the meta call itself lets the method's own errors through unchanged.
    QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, best->methodIndex(), argv.data());
    return result.value;
}

} // namespace

QVariant getProperty(QObject* object, const QString& name) {
    requireObject(object);
    if (const auto property = findProperty(object, name))
        return readProperty(object, *property);
    const std::vector<QMetaMethod> methods = findMethods(object, name);
    // A member that only takes a value (a write-only property) cannot be read.
    const bool readable = std::any_of(methods.begin(), methods.end(),
                                      [](const QMetaMethod& m) { return m.parameterCount() == 0; });
    if (!readable)
        fail(err::MemberNotSupported, object);
    return invoke(object, methods, {});
}

void setProperty(QObject* object, const QString& name, const QVariant& value) {
    requireObject(object);
    if (const auto property = findProperty(object, name)) {
        writeProperty(object, *property, value);
        return;
    }
    std::vector<QMetaMethod> setters = findMethods(object, name);
    std::erase_if(setters, [](const QMetaMethod& m) { return m.parameterCount() != 1; });
    if (setters.empty())
        fail(err::MemberNotSupported, object);
    invoke(object, setters, {value});
}

QVariant call(QObject* object, const QString& name, const QVariantList& args) {
    requireObject(object);
    const std::vector<QMetaMethod> methods = findMethods(object, name);
    if (!methods.empty())
        return invoke(object, methods, args);
    if (args.isEmpty()) {
        if (const auto property = findProperty(object, name))
            return readProperty(object, *property);
    }
    fail(err::MemberNotSupported, object);
}

bool hasMember(QObject* object, const QString& name) {
    requireObject(object);
    return findProperty(object, name) || !findMethods(object, name).empty();
}

} // namespace tiv::com
