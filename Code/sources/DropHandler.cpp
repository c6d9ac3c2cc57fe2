#include "DropHandler.h"

#include "AppObjects.h"
#include "ErrorHandler.h"
#include "PathBytes.h"
#include "UnitCustomProc.h"

#include <QAbstractScrollArea>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

TSourceFileDropHandler::TSourceFileDropHandler(QObject* parent) : QObject(parent) {}

void TSourceFileDropHandler::Install(QWidget* widget)
{
    widget->setAcceptDrops(true);
    widget->installEventFilter(this);
    if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) {
        area->viewport()->setAcceptDrops(true);
        area->viewport()->installEventFilter(this);
    }
}

namespace {

// The local path of one "file:" line of a text/uri-list, its percent escapes decoded to the bytes
// of the name; empty for any other line. Read by hand because QUrl decodes the escapes as UTF-8
// and would turn a Latin-1 name into another name.
QString LocalPathOfUriLine(QByteArray line)
{
    line = line.trimmed();
    if (line.isEmpty() || line.startsWith('#'))
        return {};
    if (line.size() < 5 || qstrnicmp(line.constData(), "file:", 5) != 0)
        return {};
    QByteArray rest = line.mid(5);
    if (rest.startsWith("//")) {
        // An authority: empty or "localhost" names this machine; any other host is not ours.
        const qsizetype slash = rest.indexOf('/', 2);
        const QByteArray host = rest.mid(2, slash < 0 ? -1 : slash - 2);
        if (slash < 0 || !(host.isEmpty() || host.compare("localhost", Qt::CaseInsensitive) == 0))
            return {};
        rest = rest.mid(slash);
    }
    if (!rest.startsWith('/'))
        return {};
    const qsizetype end = rest.indexOf('#');
    return PathFromBytes(QByteArray::fromPercentEncoding(end < 0 ? rest : rest.left(end)));
}

} // namespace

QStringList TSourceFileDropHandler::DroppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QByteArray uriList = data->data(QStringLiteral("text/uri-list"));
    if (!uriList.isEmpty()) {
        for (const QByteArray& line : uriList.split('\n')) {
            const QString path = LocalPathOfUriLine(line);
            if (!path.isEmpty())
                files << path;
        }
        return files;
    }
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    return files;
}

void TSourceFileDropHandler::AddDroppedFiles(const QStringList& files)
{
    Guarded([&files] { CustomProc->AddSourceFiles(files); });
}

bool TSourceFileDropHandler::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (DroppedFiles(drag->mimeData()).isEmpty())
            break;
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QStringList files = DroppedFiles(drop->mimeData());
        if (files.isEmpty())
            break;
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        AddDroppedFiles(files);
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
