#pragma once
// Builds the report document from the form, section by section in file order. Reads the form,
// the sector, the discipline and the checker's rule predicates; changes nothing. A control that
// cannot be read throws (FormView's checked accessors) and the document is dropped.
#include "services/XmlSupport.h"

#include <QString>

class FormView;
class ClassRacesheetCheck;
struct _xmlNode;

struct ReportVersions {
    QString program; // Racesheetversion
    QString os;      // OSversion
    QString format;  // XMLversion
};

class ReportXmlWriter {
public:
    // sector must be one of the nine sector codes (it names elements).
    ReportXmlWriter(const FormView& form, const ClassRacesheetCheck& check, const QString& sector,
                    const QString& discipline, const ReportVersions& versions);

    XmlSupport::DocPtr build(qint64 mode);

private:
    using Node = _xmlNode;

    Node* element(Node* parent, const char* name);
    Node* element(Node* parent, const QString& name);
    void attribute(Node* node, const char* name, const QString& value);
    void text(Node* node, const QString& value);
    Node* textElement(Node* parent, const char* name, const QString& value);

    // Values as the sections read them.
    QString trimmed(const QString& field) const;  // text field, coded value
    QString freeText(const QString& field) const; // trimmed, line breaks replaced
    bool chosen(const QString& popup) const;      // a row below "Select ..." is selected
    QString chosenText(const QString& popup) const;
    QString chosenTag(const QString& popup) const;
    QString categoryType(const QString& model, bool lastRowIsOther) const;
    QString runsTag() const;

    void writeRaceheader(Node* root);
    Node* writeOfficials(Node* root);
    Node* writeTimers(Node* racesheet);
    void writeDeviceRow(Node* device, const QString& brand, const QString& model, const QString& serial,
                        const QString& homologation);
    void writeStartDevices(Node* devices);
    void writeFinishDevices(Node* devices);
    void writeSupportDevices(Node* devices);
    void writeConnections(Node* racesheet);
    void writeTiming(Node* racesheet);
    void writeSynchronisation();
    void writeRunTimes(int run);
    void writeCompetitor(const char* name, int run, const char* which, bool trimBib);
    void writeRunPart2(int run);
    void writeClosing();

    // Rule predicates the checker does not offer yet.
    bool handTimingOpen(int run) const;
    bool handTimingOptional(int run) const;
    bool singleStartDevice() const;

    const FormView& form_;
    const ClassRacesheetCheck& check_;
    const QString sector_;
    const QString discipline_;
    const ReportVersions versions_;
    _xmlDoc* doc_ = nullptr;
    Node* racesheet_ = nullptr;
    Node* timing_ = nullptr; // the one Timing element, once made
    Node* times_ = nullptr;  // the Times element of the run being written
};
