/*
 * Offers its state and calls through Qt's meta-object system, so a caller holding a plain QObject
 * pointer can reach them by name. Properties and methods share the same private fields: Start
 * raises the count that Avvii reads, and Collega sets the pointer behind Applicazione.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

// The test class of the test plugin: launch-style text properties, an object and a number, and methods
// with and without arguments.
class Oggetto : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString codiceStampa READ codiceStampa WRITE setCodiceStampa)
    Q_PROPERTY(QString Modale READ modale WRITE setModale)
    Q_PROPERTY(int Quantita READ quantita WRITE setQuantita)
    Q_PROPERTY(QObject* Applicazione READ applicazione WRITE setApplicazione)
    Q_PROPERTY(int Avvii READ avvii)

public:
    QString codiceStampa() const { return codiceStampa_; }
    void setCodiceStampa(const QString& value) { codiceStampa_ = value; }
    QString modale() const { return modale_; }
    void setModale(const QString& value) { modale_ = value; }
    int quantita() const { return quantita_; }
    void setQuantita(int value) { quantita_ = value; }
    QObject* applicazione() const { return applicazione_; }
    void setApplicazione(QObject* value) { applicazione_ = value; }
    int avvii() const { return avvii_; }

    Q_INVOKABLE QString Ver() const;
    Q_INVOKABLE QVariant Start();
    // The default lets a by-name call pass one argument: Somma(5) gives 15.
    Q_INVOKABLE int Somma(int a, int b = 10) const { return a + b; }
    Q_INVOKABLE QString Unisci(const QString& a, const QString& b) const { return a + b; }
    // The two forms differ in argument count alone, so a by-name call must choose by it.
    Q_INVOKABLE QString Unisci(const QString& a, const QString& b, const QString& c) const {
        return a + b + c;
    }
    Q_INVOKABLE QString NomeDi(QObject* object) const;
    Q_INVOKABLE void Collega(QObject* application) { applicazione_ = application; }
    Q_INVOKABLE void Guasto();

public slots:
    void azzera();

private:
    QString codiceStampa_;
    QString modale_;
    int quantita_ = 0;
    // Not owned: QPointer turns null when the object is destroyed, so the getter never returns a
    // dangling pointer.
    QPointer<QObject> applicazione_;
    int avvii_ = 0;
};
