#pragma once
// One folder's entries for the window's own file dialog: its subfolders,
// then the files that match the name filters, each selectable.

#include <QAbstractListModel>
#include <QString>
#include <QStringList>
#include <QtQml/qqml.h>

#include <vector>

namespace quintrel {

class FolderModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    // An absolute folder path; set, the entries are read at once.
    Q_PROPERTY(QString folder READ folder WRITE setFolder NOTIFY folderChanged)
    // The folder above, "" at the root.
    Q_PROPERTY(QString parentFolder READ parentFolder NOTIFY folderChanged)
    // The files shown, as a dialog's filter: "Audio files (*.wav *.mp3)";
    // they match one of its patterns in any case. "" shows every file.
    Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter NOTIFY nameFilterChanged)
    Q_PROPERTY(int count READ rowCount NOTIFY entriesChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)

public:
    enum Role { NameRole = Qt::UserRole + 1, PathRole, IsFolderRole, SelectedRole };
    Q_ENUM(Role)

    explicit FolderModel(QObject* parent = nullptr);

    const QString& folder() const { return folder_; }
    void setFolder(const QString& folder);
    QString parentFolder() const;
    const QString& nameFilter() const { return nameFilter_; }
    void setNameFilter(const QString& filter);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Reads the folder again.
    Q_INVOKABLE void reload();
    Q_INVOKABLE QString pathAt(int row) const;
    Q_INVOKABLE QString nameAt(int row) const;
    Q_INVOKABLE bool isFolderAt(int row) const;
    // The row of the entry of this name, -1 when there is none.
    Q_INVOKABLE int rowOf(const QString& name) const;

    // Selects the file at `row` alone, or adds it to (or takes it from) the
    // selection when `toggle`. Folders are not selected.
    Q_INVOKABLE void select(int row, bool toggle = false);
    Q_INVOKABLE void clearSelection();
    int selectedCount() const;
    // The selected files' paths, in the order shown.
    Q_INVOKABLE QStringList selectedPaths() const;

    // The patterns of a dialog's filter: "Audio files (*.wav *.mp3)" gives
    // "*.wav", "*.mp3"; a filter without parentheses is one pattern list.
    static QStringList patternsOf(const QString& filter);

signals:
    void folderChanged();
    void nameFilterChanged();
    void entriesChanged();
    void selectionChanged();

private:
    struct Entry {
        QString name;
        bool isFolder = false;
        bool selected = false;
    };

    QString folder_;
    QString nameFilter_;
    std::vector<Entry> entries_;
};

} // namespace quintrel
