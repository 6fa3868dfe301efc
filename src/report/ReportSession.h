#pragma once
// The state of one report session, owned by the application and handed to the code that works
// on the report.
#include "services/OrderedMap.h"
#include "services/XmlSupport.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <mutex>

// The race the user chose on the form. User-interface thread only.
struct RaceSelection {
    QString selected_sector; // sector code the sector pop-up chose last ("" before its first choice)
    QString category;        // category code chosen last
    QString competition;     // event code chosen last (untrimmed)
    QDateTime now;           // the day the first page was last cleared or set to
};

// The report XML module's state: what the writer, the saving and the loader share.
// User-interface thread only.
struct ReportXmlState {
    QString xml_content;     // last pretty-printed report text, or the text of the last file read
    qint64 loadxml = 0;      // 0 idle, 1 menu load, 2 load from the review window
    bool runset = false;     // the part-2 reader has set the run selection
    QStringList loaderror;   // messages collected while a file is read
    XmlSupport::DocPtr xdoc; // the parsed report of the last load
    OrderedMap brands, models, serials, homologations, specifications, version; // part-1 reader
    bool view = false;       // the next writer run ends in the preview
    qint64 xmlsaved = 0;     // 1 after a written file, 0 otherwise
    QString savefilename;    // codex of the last suggested file name (the e-mail subject)
    QString emailattachement; // the file saved last (the e-mail's attachment)
};

class ReportSession {
public:
    // The report model (report key -> value, in the order it was built) and its issues twin
    // (report key -> issue text; the default value means no issue). The checker made over this
    // session builds them; user-interface thread only, like everything that fills and reads them.
    OrderedMap racesheet;
    OrderedMap checkIssues;

    RaceSelection race;

    ReportXmlState xml;

    // The race the federation's calendar sent last (by the race-data request or the report
    // check); empty when the last request found none or failed. Any thread.
    OrderedMap competitionData() const
    {
        const std::lock_guard<std::mutex> held(raceLock_);
        return competitionData_;
    }
    void setCompetitionData(const OrderedMap& race)
    {
        const std::lock_guard<std::mutex> held(raceLock_);
        competitionData_ = race;
    }

private:
    mutable std::mutex raceLock_;
    OrderedMap competitionData_;
};
