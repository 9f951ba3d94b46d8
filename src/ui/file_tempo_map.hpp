#pragma once
// The analysed file's tempo over time, for the File panel's plot. Its map is
// made from the same decode as the file's tempo (the store's file estimator
// is wrapped to make both), kept with its searches so that a new tempo range
// refolds it at once, and drawn by TempoPlot.

#include "analysis/tempo/tempo_map.hpp"
#include "state/tempo_plot_model.hpp"
#include "state/tempo_store.hpp"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>

class QJSEngine;
class QQmlEngine;

namespace quintrel {

class FileTempoMap : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The name of the file the map belongs to, as the store's fileName shows
    // it; empty without a map.
    Q_PROPERTY(QString fileName READ fileName NOTIFY changed)
    // "Steady tempo", "Tempo changes: …", "Drifts …"; empty without a section.
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    Q_PROPERTY(bool hasPlot READ hasPlot NOTIFY changed)

public:
    // The one map of the process; first made on the main thread.
    static FileTempoMap& instance();
    static FileTempoMap* create(QQmlEngine*, QJSEngine*);

    // The store whose tempo range folds the map and whose file tempo is the
    // plot's dashed line; none: neither.
    void setStore(TempoStore* store);
    // Shows the map of the file of that name.
    void show(const QString& fileName, TempoMapSearch search);
    void clear();

    QString fileName() const { return fileName_; }
    QString summary() const;
    bool hasPlot() const { return !model_.empty(); }
    const TempoPlotModel& model() const { return model_; }

    // The store's file analysis, with the map of each file that ends (and is
    // not superseded by a later one) handed to instance(). Call on the main
    // thread.
    static FileEstimator estimatorWithMap();

signals:
    void changed();

private:
    FileTempoMap() = default;
    void rebuild();

    QPointer<TempoStore> store_;
    QString fileName_;
    TempoMapSearch search_;
    TempoPlotModel model_;
};

} // namespace quintrel
