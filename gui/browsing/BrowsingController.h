#pragma once
// Record browsing: the kind buttons fill the record list, a click shows the
// record in the value panel, the outline graph and on the map, and the
// details dialog shows its file.  It holds the record on show and what the
// exports need of the selection.
#include "core/Settings.h"
#include "gui/browsing/PointWalk.h"
#include "gui/shell/RecordCounts.h"
#include "records/Record.h"
#include "records/StoreImage.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace quenth {

class DialogArea;
class RecordMap;

class BrowsingController : public QObject {
    Q_OBJECT
public:
    BrowsingController(DialogArea& window, const Settings& settings, QObject* parent = nullptr);
    ~BrowsingController() override;

    // Which kind the list shows (area after start-up).
    RecordKind currentKind() const { return currentKind_; }
    const RecordCounts& counts() const { return counts_; }

    // The record last clicked: its record file, the name the exports offer,
    // and the record as read from the file.
    const QString& selectedRecordPath() const { return selectedRecordPath_; }
    const QString& selectedRecordName() const { return selectedRecordName_; }
    // The record the value panel, the outline graph and the map show: the
    // selected one, or the empty one of its kind a file that could not be
    // opened leaves; an empty area before the first click.
    const Record& shownRecord() const { return shown_; }
    // The walk of the graph and the map through the shown record's points.
    PointWalk& walk() { return walk_; }
    // The record on show; nothing before the first click.
    const Record* selectedRecord() const { return selected_ ? &shown_ : nullptr; }
    // The record of the list's row index, as a click would show it: the
    // read-out's own when its file is unchanged, else read from the file;
    // nothing (and error) when the file cannot be opened.
    std::optional<Record> RecordOfRow(int index, QString* error = nullptr) const;

    // The map centre texts, bound to the hidden MapLatitudeEdit and MapLongitudeEdit, and the
    // zoom; "39.915", "116.404" and "11" after start-up.
    QString mapLatitude, mapLongitude, mapZoom;
    // Set once a map call has failed: no further map call is made.
    bool mapCallFailed() const;

    // Sets the map centre texts and has the map write its page (RuvoMap_Init
    // once the page has loaded); without a map yet, when it comes.
    void InitMap();
    // The map of the map area (GuiModule.h), from the module; a record
    // shown before it came is drawn once its page has loaded.
    void SetMap(RecordMap* map);
    RecordMap* map() const { return map_; }
    DialogArea& window() const { return window_; }
    // Exchange of MapLatitudeEdit and MapLongitudeEdit with mapLatitude / mapLongitude: true
    // reads the edits into the texts, false writes the texts out.
    void UpdateMapCentre(bool saveAndValidate);

signals:
    // One line for the status bar about the offline map's tiles.
    void mapProblem(const QString& text);

public slots:
    // A kind button: sets the panel and buttons for the kind and lists its
    // records from their files.
    void FillRecordList(RecordKind kind);
    // A click on row index (-1: no row hit, nothing happens).
    void ShowSelectedRecord(int index);
    // Shows the record file at recordPath in the value panel, the outline
    // graph and on the map, and makes it the selection (the list click's
    // work once it knows the file).
    void ShowRecord(RecordKind kind, const QString& recordPath, const QString& recordName);
    // Shows a record already read (one the ledger opens); recordPath is the
    // file the file-based exports and the details dialog use.
    void ShowRecord(const Record& record, const QString& recordPath, const QString& recordName);
    // The record on show is gone (a new read-out, another record folder):
    // the value panel, the graph and the map are emptied and nothing is
    // selected, as before the first click.
    void ClearShownRecord();
    // The details button and a double click.
    void ShowRecordDetails();
    // The selection without a click: the kind, the record file and its
    // export name (what ShowSelectedRecord leaves behind before it reads).
    void SetSelection(RecordKind kind, const QString& recordPath, const QString& recordName) {
        currentKind_ = kind;
        selectedRecordPath_ = recordPath;
        selectedRecordName_ = recordName;
    }
    // From the read-out.
    void SetCounts(const RecordCounts& counts) { counts_ = counts; }
    // The records a read-out decoded: a click on one whose file is unchanged
    // since shows it without reading the file again.
    void SetDecodedRecords(const DecodedRecords& decoded);
    void SetCurrentKind(RecordKind kind) { currentKind_ = kind; }

private:
    // A record file as it stood when the decoder wrote it.
    struct FileIdentity {
        quint64 device = 0, inode = 0;
        qint64 size = -1, modifiedNs = 0;
        bool operator==(const FileIdentity&) const = default;
    };
    static std::optional<FileIdentity> IdentityOf(const QString& path);
    // The record of kind and number from its file: the decoded one when the
    // file is unchanged; nothing and the open failure message when the file
    // cannot be opened.
    std::optional<Record> LoadRecord(RecordKind kind, const QString& path, QString* error) const;
    void Show(const Record& record);
    void DrawSelectedRecordOnMap();

    DialogArea& window_;
    const Settings settings_;
    RecordKind currentKind_ = kAreaRecord;
    RecordCounts counts_;
    Record shown_;
    bool selected_ = false;
    PointWalk walk_;
    struct Decoded {
        Record record;
        QString path;
        FileIdentity identity;
    };
    std::array<std::vector<Decoded>, 3> decoded_;  // by kind - 1, in number order
    QString selectedRecordPath_;
    QString selectedRecordName_;
    RecordMap* map_ = nullptr;
    bool mapInitAsked_ = false;
    bool mapDrawPending_ = false;
};

}  // namespace quenth
