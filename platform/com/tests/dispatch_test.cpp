/*
 * Exercises late-bound property access, method calls and their error numbers on a real object from
 * the TivProva plugin library. The fixture registers the library and then creates TivProva.Oggetto
 * by ProgID, so every case also depends on registration and loading. The tests then go through
 * getProperty, setProperty, call and hasMember, and often confirm an effect by reading another
 * member. Each test asks for its own object, while the loaded library and the converter registered
 * by one test last for the whole process.
 */
#include "platform/com/dispatch.h"
#include "platform/com/objects.h"
#include "platform/sys/error.h"

#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace tiv;
using namespace tiv::com;

namespace {

// The error number that the late-bound action raises; 0 when it raises none.
int errorOf(const std::function<void()>& action) {
    // Only tiv::Error is turned into a number; an exception of another type passes through and
    // fails the test.
    try {
        action();
        return 0;
    } catch (const Error& e) {
        return e.number();
    }
}

// Every case works on an object of the test plugin, reached only by member name as the system does.
class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Registration has to come first, because createObject finds the library file through the
        // store that it fills. A fatal failure here keeps the test body from running with a null
        // object.
        ASSERT_EQ(registerLibrary(QStringLiteral(TIV_TEST_PLUGIN_DIR "/TivProva.so"), false),
                  registration::Done);
        object.reset(createObject(QStringLiteral("TivProva.Oggetto")));
        ASSERT_TRUE(object);
    }
    // createObject hands over ownership, so the object is deleted after each test; its library is
    // still loaded then, so its destructor can run.
    std::unique_ptr<QObject> object;
};

TEST_F(DispatchTest, PropertyNamesIgnoreCase) {
    setProperty(object.get(), QStringLiteral("codiceStampa"), QStringLiteral("STP01"));
    for (const char* name : {"codiceStampa", "CODICESTAMPA", "CodiceStampa", "codicestampa"})
        EXPECT_EQ(getProperty(object.get(), QString::fromLatin1(name)), QVariant(QStringLiteral("STP01")))
            << name;
    setProperty(object.get(), QStringLiteral("CODICESTAMPA"), QStringLiteral("STP02"));
    EXPECT_EQ(getProperty(object.get(), QStringLiteral("codiceStampa")).toString(), QStringLiteral("STP02"));
}

TEST_F(DispatchTest, WrittenValueTakesThePropertysType) {
    struct Case {
        const char* property;
        QVariant written;
        QVariant read;
    } cases[] = {
        {"Modale", 1, QStringLiteral("1")}, {"modale", 2.5, QStringLiteral("2,5")},
        {"Modale", QVariant(), QString()},  {"Quantita", QStringLiteral("42"), 42},
        {"QUANTITA", qint64(7), 7},         {"Quantita", QVariant(), 0},
    };
    // An integer 1 becomes "1" by QVariant's own conversion, but 2.5 goes through
    // sys::generalNumber and reads "2,5". An empty value is no error: it becomes the type's own
    // empty value, "" for Modale and 0 for Quantita.
    for (const Case& c : cases) {
        setProperty(object.get(), QString::fromLatin1(c.property), c.written);
        const QVariant read = getProperty(object.get(), QString::fromLatin1(c.property));
        // The type is checked separately because QVariant compares numbers across types: a qint64
        // 7 would equal the int 7 and hide a missing conversion.
        EXPECT_EQ(read.metaType(), c.read.metaType())
            << c.property << " " << c.written.toString().toStdString();
        EXPECT_EQ(read, c.read) << c.property << " " << c.written.toString().toStdString();
    }
}

TEST_F(DispatchTest, ObjectPropertyHoldsTheObjectAndNothingClearsIt) {
    QObject application;
    setProperty(object.get(), QStringLiteral("applicazione"), QVariant::fromValue(&application));
    EXPECT_EQ(getProperty(object.get(), QStringLiteral("Applicazione")).value<QObject*>(), &application);
    // A more derived object is an object too.
    QTimer timer;
    // The variant holds a QTimer*, not a QObject*; convertTo takes it because it is a QObject
    // pointer type and the object inherits the property's class.
    setProperty(object.get(), QStringLiteral("Applicazione"), QVariant::fromValue(&timer));
    EXPECT_EQ(getProperty(object.get(), QStringLiteral("Applicazione")).value<QObject*>(), &timer);
    setProperty(object.get(), QStringLiteral("Applicazione"), QVariant());
    EXPECT_EQ(getProperty(object.get(), QStringLiteral("Applicazione")).value<QObject*>(), nullptr);
}

// Objects that a library hands out in a std::shared_ptr (recordsets) reach QObject* properties and
// parameters through the converter the library registers; a holder without one is a type mismatch.
TEST_F(DispatchTest, HeldObjectsArriveThroughTheirRegisteredConverter) {
    // Converters are process-wide and a second registration of the same pair returns false, so the
    // static keeps the first result when the test is repeated in one process.
    static const bool registered = QMetaType::registerConverter<std::shared_ptr<QTimer>, QObject*>(
        [](const std::shared_ptr<QTimer>& held) -> QObject* { return held.get(); });
    ASSERT_TRUE(registered);
    const auto timer = std::make_shared<QTimer>();
    timer->setObjectName(QStringLiteral("Tenuto"));
    setProperty(object.get(), QStringLiteral("Applicazione"), QVariant::fromValue(timer));
    EXPECT_EQ(getProperty(object.get(), QStringLiteral("Applicazione")).value<QObject*>(), timer.get());
    // Method arguments pass through the same convertTo as property writes, so the converter must
    // serve here too.
    EXPECT_EQ(call(object.get(), QStringLiteral("NomeDi"), {QVariant::fromValue(timer)}),
              QVariant(QStringLiteral("Tenuto")));
    // shared_ptr<QObject> is a different type from shared_ptr<QTimer>, so the converter above does
    // not apply to it.
    EXPECT_EQ(errorOf([&] {
                  setProperty(object.get(), QStringLiteral("Applicazione"),
                              QVariant::fromValue(std::make_shared<QObject>()));
              }),
              err::TypeMismatch);
}

TEST_F(DispatchTest, ValuesThatDoNotConvertAreATypeMismatch) {
    QObject other;
    const std::function<void()> actions[] = {
        [&] { setProperty(object.get(), QStringLiteral("Quantita"), QStringLiteral("dodici")); },
        [&] { setProperty(object.get(), QStringLiteral("Applicazione"), QStringLiteral("testo")); },
        [&] {
            // An overload with two parameters exists, so the count fits and the failed conversion
            // of "uno" gives 13 rather than 450.
            call(object.get(), QStringLiteral("Somma"), {QStringLiteral("uno"), 2});
        },
        [&] { call(object.get(), QStringLiteral("NomeDi"), {42}); },
    };
    for (const auto& action : actions)
        EXPECT_EQ(errorOf(action), err::TypeMismatch);
}

TEST_F(DispatchTest, MethodsAreCalledByNameWithConvertedArguments) {
    QObject named;
    named.setObjectName(QStringLiteral("Applicazione"));
    // The argument count picks the overloads first, then the one with the most exactly matching
    // types wins. Text "4" and 1.0 are converted before the call, so Somma gives 4 + 1 = 5.
    struct Case {
        const char* method;
        QVariantList args;
        QVariant result;
    } cases[] = {
        {"Ver", {}, QStringLiteral("1.000.068")},
        {"somma", {2, 3}, 5},
        {"SOMMA", {2}, 12}, // the second argument left to its default
        {"Somma", {QStringLiteral("4"), 1.0}, 5},
        {"unisci", {"a", "b"}, QStringLiteral("ab")},
        {"Unisci", {"a", 1, "c"}, QStringLiteral("a1c")},
        {"NomeDi", {QVariant::fromValue(&named)}, QStringLiteral("Applicazione")},
        {"NomeDi", {QVariant()}, QStringLiteral("nessuno")},
        {"Avvii", {}, 0}, // a property read as a call without arguments
    };
    for (const Case& c : cases)
        EXPECT_EQ(call(object.get(), QString::fromLatin1(c.method), c.args), c.result) << c.method;
}

TEST_F(DispatchTest, ReadingAMethodNameCallsIt) {
    EXPECT_EQ(getProperty(object.get(), QStringLiteral("ver")), QVariant(QStringLiteral("1.000.068")));
    // A method that returns nothing leaves the result storage without a value, which the caller
    // sees as an invalid QVariant.
    EXPECT_EQ(call(object.get(), QStringLiteral("start")), QVariant());
    // Reading the name runs the method again, so Avvii reaches 2: one start from call and one from
    // this read.
    getProperty(object.get(), QStringLiteral("START"));
    EXPECT_EQ(getProperty(object.get(), QStringLiteral("Avvii")), QVariant(2));
}

TEST_F(DispatchTest, PublicSlotsAndOneArgumentMethodsAreReachable) {
    // A value other than 0 is needed first, or the 0 read below would not prove that Azzera ran.
    setProperty(object.get(), QStringLiteral("Quantita"), 5);
    call(object.get(), QStringLiteral("Azzera"));
    EXPECT_EQ(getProperty(object.get(), QStringLiteral("Quantita")), QVariant(0));

    // A one-argument method takes a property write: the write-only form of a property.
    QObject application;
    // With no property of this name, setProperty falls back to methods with exactly one parameter;
    // the effect shows in Applicazione.
    setProperty(object.get(), QStringLiteral("collega"), QVariant::fromValue(&application));
    EXPECT_EQ(getProperty(object.get(), QStringLiteral("Applicazione")).value<QObject*>(), &application);
}

TEST_F(DispatchTest, MissingMembersAndWrongUsesRaiseTheirErrors) {
    QObject* o = object.get();
    // 438 and 450 differ by what the lookup finds. Writing to Ver gives 438 because setProperty
    // drops methods without exactly one parameter and none is left, while calling Ver with one
    // argument gives 450 because the name exists but no count fits. The signal destroyed is in the
    // meta-object, yet findMethods passes over signals. A null object is refused before any
    // lookup.
    struct Case {
        const char* what;
        std::function<void()> action;
        int error;
    } cases[] = {
        {"get unknown", [&] { getProperty(o, QStringLiteral("Inesistente")); }, err::MemberNotSupported},
        {"set unknown", [&] { setProperty(o, QStringLiteral("Inesistente"), 1); }, err::MemberNotSupported},
        {"call unknown", [&] { call(o, QStringLiteral("Inesistente")); }, err::MemberNotSupported},
        {"write read-only", [&] { setProperty(o, QStringLiteral("Avvii"), 3); }, err::MemberNotSupported},
        {"set method", [&] { setProperty(o, QStringLiteral("Ver"), 3); }, err::MemberNotSupported},
        {"get write-only", [&] { getProperty(o, QStringLiteral("Collega")); }, err::MemberNotSupported},
        {"signal", [&] { call(o, QStringLiteral("destroyed")); }, err::MemberNotSupported},
        {"too many", [&] { call(o, QStringLiteral("Ver"), {1}); }, 450},
        {"too few", [&] { call(o, QStringLiteral("NomeDi")); }, 450},
        {"null object", [&] { getProperty(nullptr, QStringLiteral("Ver")); }, err::ObjectNotSet},
        {"null call", [&] { call(nullptr, QStringLiteral("Start")); }, err::ObjectNotSet},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.action), c.error) << c.what;
}

TEST_F(DispatchTest, ErrorThrownByTheMethodReachesTheCallerUnchanged) {
    try {
        call(object.get(), QStringLiteral("guasto"));
        FAIL() << "no error";
    } catch (const Error& e) {
        // All three fields are compared because an error raised by the dispatcher itself would
        // carry the object's class name as its source.
        EXPECT_EQ(e.number(), 3021);
        EXPECT_EQ(e.description(), QStringLiteral("Guasto di prova"));
        EXPECT_EQ(e.source(), QStringLiteral("TivProva"));
    }
}

TEST_F(DispatchTest, HasMemberIgnoresCase) {
    // The names cover properties, methods, a slot and objectName, which is inherited from QObject.
    for (const char* name : {"codicestampa", "VER", "start", "azzera", "Collega", "objectName"})
        EXPECT_TRUE(hasMember(object.get(), QString::fromLatin1(name))) << name;
    // "Ver2" shows that whole names are compared, not beginnings, and an empty name matches no
    // member.
    for (const char* name : {"Inesistente", "", "Ver2"})
        EXPECT_FALSE(hasMember(object.get(), QString::fromLatin1(name))) << name;
}

} // namespace
