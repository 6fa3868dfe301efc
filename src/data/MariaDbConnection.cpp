/*
 * Connects to a MySQL server, runs statements and copies their answers into plain Qt values, while
 * another thread can end the waits on the socket. The public steps check the cancellation, then
 * put it and the connection's socket watch into a thread-local for the length of the library
 * calls. The client library calls waitForServer back without saying whose socket it is, so that
 * function finds both there. A statement needs a connect() that succeeded; otherwise it fails with
 * "not connected". When a step fails after the cancellation was made, the cancellation's message
 * replaces the library's error.
 */
#include "data/MariaDbConnection.h"

#include "data/DataLibraries.h"
#include "services/Cancellation.h"

#include <QFile>
#include <QFileInfo>
#include <errmsg.h>
#include <fcntl.h>
#include <mysql.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

MySqlError::MySqlError(const QString& message, unsigned int code)
    : std::runtime_error(message.toStdString()), code_(code)
{
}

bool MySqlError::tlsRefused() const
{
    // Errors raised in this file with a message alone carry code 0 and so never count as a TLS
    // refusal.
    return code_ == CR_SSL_CONNECTION_ERROR;
}

qsizetype MariaDbRows::column(const QString& name) const
{
    const qsizetype i = columns.indexOf(name);
    if (i >= 0)
        return i;
    // Reached only when no name matches exactly, so names that differ in case stay apart: with
    // columns "id" and "ID", asking for "ID" gives 1 and asking for "Id" gives 0, the first match.
    for (qsizetype k = 0; k < columns.size(); ++k)
        if (columns[k].compare(name, Qt::CaseInsensitive) == 0)
            return k;
    throw std::out_of_range(("no column " + name).toStdString());
}

const std::optional<QByteArray>& MariaDbRows::cell(qsizetype row, qsizetype col) const
{
    // Checked here because QList's own index check is an assertion that release builds drop. The
    // column is held against this row's own length.
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows[row].size())
        throw std::out_of_range("row or column out of range");
    return rows[row][col];
}

QString MariaDbRows::text(qsizetype row, qsizetype col) const
{
    const auto& v = cell(row, col);
    // A NULL and an empty text both come back as empty; isNull() tells them apart.
    return v ? QString::fromUtf8(*v) : QString();
}

bool MariaDbRows::isNull(qsizetype row, qsizetype col) const
{
    return !cell(row, col).has_value();
}

namespace {

void initLibrary()
{
    // mysql_library_init is not thread-safe; the first connection of any thread runs it once.
    static std::once_flag once;
    // Threads that arrive during the first call wait until it has finished, so none goes on with a
    // half-initialised library.
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// System CA folder beside the configured CA file (OpenSSL reads both).
QByteArray systemCaDir()
{
    const QString env = qEnvironmentVariable("SSL_CERT_DIR");
    // A folder named by the environment is taken as it is, without a look whether it exists, and
    // keeps the usual places from being tried.
    if (!env.isEmpty())
        return QFile::encodeName(env);
    for (const char* d : {"/etc/ssl/certs", "/etc/pki/tls/certs"})
        if (QFileInfo(QString::fromLatin1(d)).isDir())
            return QByteArray(d);
    // Empty tells connect() to leave the CA folder option out.
    return QByteArray();
}

[[noreturn]] void throwStmt(MYSQL_STMT* st)
{
    // The exception copies the statement's message and code before unwinding closes the statement
    // that holds them.
    throw MySqlError(QString::fromUtf8(mysql_stmt_error(st)), mysql_stmt_errno(st));
}

int setClientOption(st_mysql* h, int option, const void* value)
{
    // The option travels as int so that the header needs no mysql.h; here it becomes the library's
    // type again. A result other than 0 means the option was refused.
    return mysql_optionsv(h, static_cast<mysql_option>(option), value);
}

// The connection whose library call runs on this thread: the client library's waits for its
// socket (waitForServer) have no other way to reach it.
struct ServerCallContext {
    const Cancellation* cancel = nullptr;
    // Points at the connection's own pointer, not at the watch, so that a wait deep inside the
    // library can replace the watch when the socket changes.
    std::unique_ptr<MariaDbConnection::SocketWatch>* watch = nullptr;
};
// One per thread, so connections used at the same time on different threads don't see each other's
// cancellation.
thread_local ServerCallContext tlsServerCall;

class ServerCallScope {
public:
    ServerCallScope(const Cancellation* cancel, std::unique_ptr<MariaDbConnection::SocketWatch>& watch)
        : previous_(tlsServerCall)
    {
        // The former context is kept and put back at the end, so a scope opened inside another
        // leaves the outer one's call as it was.
        tlsServerCall = {cancel, &watch};
    }
    ~ServerCallScope() { tlsServerCall = previous_; }
    ServerCallScope(const ServerCallScope&) = delete;
    ServerCallScope& operator=(const ServerCallScope&) = delete;

private:
    const ServerCallContext previous_;
};

// A duplicate has another number but the same device and inode, so these are compared. A
// descriptor that can't be examined, such as -1, counts as different.
bool sameFile(int a, int b)
{
    struct stat sa {}, sb {};
    return ::fstat(a, &sa) == 0 && ::fstat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

// A duplicate of the connection's socket that the cancellation shuts down: every wait of the
// client library on the socket ends at once, also those inside the TLS library, which reads the
// socket itself. The duplicate keeps its number from passing to another file while the
// cancelling thread may still use it: the watch ends before the duplicate is closed.
struct MariaDbConnection::SocketWatch {
    // A member with its own destructor: if setting up the watch throws, the duplicate made before
    // it is still closed.
    struct Descriptor {
        int fd;
        ~Descriptor()
        {
            if (fd >= 0)
                ::close(fd);
        }
    };
    SocketWatch(const Cancellation& cancel, int socket)
        : copy{::fcntl(socket, F_DUPFD_CLOEXEC, 0)}, watch(cancel, [this] {
              // shutdown acts on the socket itself rather than on one descriptor, so the library's
              // descriptor is ended too. A failed duplication leaves -1 here, and there is nothing
              // to shut down.
              if (copy.fd >= 0)
                  ::shutdown(copy.fd, SHUT_RDWR);
          })
    {
    }
    // The order of these two members matters. The duplicate is made first, since the watch's
    // callback reads it, and destroyed last, after the watch has ended.
    const Descriptor copy;
    const Cancellation::Watch watch;
};

namespace {

// Watches the socket the running call's connection uses now (the client library may have
// opened another since, for another address of the host).
void watchServerSocket(int socket)
{
    const ServerCallContext& call = tlsServerCall;
    // Without a cancellation, or outside a ServerCallScope, there is nobody to watch for.
    if (!call.cancel || !call.watch || socket < 0)
        return;
    std::unique_ptr<MariaDbConnection::SocketWatch>& watch = *call.watch;
    // This runs on each wait of a cancellable call; an unchanged socket keeps its watch.
    if (watch && sameFile(watch->copy.fd, socket))
        return;
    // The old watch ends before the new one is built; the assignment alone would let both exist
    // for a moment.
    watch.reset();
    watch = std::make_unique<MariaDbConnection::SocketWatch>(*call.cancel, socket);
}

// The client library's wait for its socket, in place of its own: the same wait (timeout in
// milliseconds, 0 or less for none; 1 ready, 0 timed out, -1 failed with errno), which the
// running call's cancellation also ends.
int waitForServer(my_socket fd, my_bool isRead, int timeout)
{
    const short events = isRead ? POLLIN : POLLOUT;
    // poll takes 0 as "return at once" and a negative number as "no limit", so 0 becomes -1 while
    // 5000 stays 5000.
    const int limit = timeout > 0 ? timeout : -1;
    if (const Cancellation* cancel = tlsServerCall.cancel) {
        watchServerSocket(fd);
        switch (cancel->wait(fd, events, limit)) {
        case Cancellation::Wait::Ready:
            return 1;
        case Cancellation::Wait::TimedOut:
            errno = ETIMEDOUT;
            return 0;
        case Cancellation::Wait::Cancelled:
            errno = ECANCELED;
            return -1;
        case Cancellation::Wait::Failed:
            return -1;
        }
    }
    // No cancellation is set, so a plain poll does. A signal that interrupts it starts the wait
    // again instead of passing for a failure.
    pollfd p{fd, events, 0};
    int rc;
    do
        rc = ::poll(&p, 1, limit);
    while (rc < 0 && errno == EINTR);
    if (rc == 0)
        errno = ETIMEDOUT;
    // With one descriptor this is 1 or -1 here, or 0 after a time-out. A hang-up or socket error
    // also gives 1, and the library meets it in its next read or write.
    return rc;
}

// The option's value is the function itself.
const void* serverWaitOption()
{
    using Wait = int (*)(my_socket, my_bool, int);
    static_assert(sizeof(Wait) == sizeof(const void*));
    const Wait wait = &waitForServer;
    const void* value = nullptr;
    // A function pointer doesn't convert to const void* by static_cast, so its bytes are copied;
    // the assertion above ensures that both have the same size.
    std::memcpy(&value, &wait, sizeof value);
    return value;
}

struct StmtCloser {
    void operator()(MYSQL_STMT* st) const { mysql_stmt_close(st); }
};
struct ResCloser {
    void operator()(MYSQL_RES* r) const { mysql_free_result(r); }
};

}

MariaDbConnection::MariaDbConnection(OptionSetter setOption) : setOption_(setOption ? setOption : &setClientOption)
{
    initLibrary();
}

MariaDbConnection::~MariaDbConnection() { close(); }

QString MariaDbConnection::cancelledMessage()
{
    return QStringLiteral("the request was cancelled");
}

void MariaDbConnection::throwIfCancelled() const
{
    // Does nothing when no cancellation is set. The error has code 0; callers recognise it by its
    // message.
    if (cancel_ && cancel_->cancelled())
        throw MySqlError(cancelledMessage());
}

void MariaDbConnection::close()
{
    if (handle_) {
        // Closing may talk to the server once more, so the cancellation has to reach that wait as
        // well.
        const ServerCallScope scope(cancel_, socketWatch_);
        mysql_close(handle_);
        handle_ = nullptr;
    }
    // After mysql_close, so that the socket stays watched until the library is done with it.
    socketWatch_.reset();
}

st_mysql* MariaDbConnection::requireOpen() const
{
    if (!handle_)
        throw MySqlError(QStringLiteral("not connected"));
    return handle_;
}

void MariaDbConnection::connect()
{
    // First of all, so that a connect() that fails or was cancelled beforehand leaves the object
    // closed rather than on its old connection.
    close();
    throwIfCancelled();
    // Has to stand before mysql_real_connect, whose waits already look for this context.
    const ServerCallScope scope(cancel_, socketWatch_);
    // A library that cannot be loaded, or lacks a function, is not called at all.
    const std::string why = DataLibraries::mariaDb().error();
    MYSQL* h = why.empty() ? mysql_init(nullptr) : nullptr;
    if (!h) {
        throw MySqlError(why.empty() ? QStringLiteral("out of memory")
                                     : QStringLiteral("the MariaDB client library could not be loaded: ")
                                         + QString::fromStdString(why));
    }
    // Every option must hold: a refused one (TLS above all) would otherwise let the connection
    // go ahead without it.
    const OptionSetter set = setOption_;
    // The handle isn't in handle_ yet, so close() wouldn't free it; it is freed here before the
    // throw. A refused "TLS enforce" therefore ends the step before any contact with the server.
    const auto require = [&](mysql_option option, const void* value, const char* name) {
        if (set(h, option, value) != 0) {
            mysql_close(h);
            throw MySqlError(QStringLiteral("the client library refused the option %1").arg(QLatin1String(name)));
        }
    };
    // The library reads these options through a pointer to unsigned int, so the variables must
    // keep that type.
    const unsigned int ct = params_.connectTimeout, rt = params_.readTimeout, wt = params_.writeTimeout;
    require(MYSQL_OPT_CONNECT_TIMEOUT, &ct, "connect timeout");
    require(MYSQL_OPT_READ_TIMEOUT, &rt, "read timeout");
    require(MYSQL_OPT_WRITE_TIMEOUT, &wt, "write timeout");
    require(MYSQL_SET_CHARSET_NAME, "utf8mb4", "character set");
    // TLS is required and the server must prove its name with a certificate we trust.
    const my_bool on = 1;
    require(MYSQL_OPT_SSL_ENFORCE, &on, "TLS enforce");
    require(MYSQL_OPT_SSL_VERIFY_SERVER_CERT, &on, "server certificate verification");
    const QByteArray caFile = params_.caFile.isEmpty() ? QByteArray() : QFile::encodeName(params_.caFile);
    const QByteArray caDir = systemCaDir();
    if (!caFile.isEmpty())
        require(MYSQL_OPT_SSL_CA, caFile.constData(), "CA file");
    if (!caDir.isEmpty())
        require(MYSQL_OPT_SSL_CAPATH, caDir.constData(), "CA folder");
    // Optional: without it the waits end with their time-outs only.
    set(h, MARIADB_OPT_IO_WAIT, serverWaitOption());

    const QByteArray host = params_.host.toUtf8(), user = params_.user.toUtf8(),
                     pw = params_.password.toUtf8(), db = params_.database.toUtf8();
    if (!mysql_real_connect(h, host.constData(), user.constData(), pw.constData(),
                            db.isEmpty() ? nullptr : db.constData(), params_.port, nullptr, 0)) {
        // The message and code belong to the handle, so they are copied before mysql_close frees
        // it.
        MySqlError e(QString::fromUtf8(mysql_error(h)), mysql_errno(h));
        mysql_close(h);
        socketWatch_.reset();
        // A cancellation shows up in the library as a broken connection; this reports the
        // cancellation instead.
        throwIfCancelled();
        throw e;
    }
    // Set only after complete success, so isOpen() is never true for a half-made connection.
    handle_ = h;
    // Covers a library that refused the optional wait function: the watch still gets the socket,
    // and shutting it down ends the library's own waits.
    watchServerSocket(static_cast<int>(mysql_get_socket(h)));
}

void MariaDbConnection::execute(const QByteArray& sql)
{
    throwIfCancelled();
    const ServerCallScope scope(cancel_, socketWatch_);
    // The error is judged after the fact: a statement that had already succeeded when the
    // cancellation came still counts as done, and only the next step is refused.
    try {
        executeStatement(sql);
    } catch (const MySqlError&) {
        throwIfCancelled();
        throw;
    }
}

MariaDbRows MariaDbConnection::select(const QByteArray& sql, const QVariantList& params)
{
    throwIfCancelled();
    const ServerCallScope scope(cancel_, socketWatch_);
    try {
        // Rows are handed over only when complete; a failure halfway through yields the exception
        // and no partial result.
        return selectRows(sql, params);
    } catch (const MySqlError&) {
        throwIfCancelled();
        throw;
    }
}

void MariaDbConnection::executeStatement(const QByteArray& sql)
{
    MYSQL* h = requireOpen();
    if (mysql_real_query(h, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        throw MySqlError(QString::fromUtf8(mysql_error(h)), mysql_errno(h));
    // Drain anything the statement answered.
    do {
        // No result has two meanings. A field count of 0 says the statement has none, as with SET
        // NAMES; any other count says that reading it failed.
        if (MYSQL_RES* r = mysql_store_result(h))
            mysql_free_result(r);
        else if (mysql_field_count(h) != 0)
            throw MySqlError(QString::fromUtf8(mysql_error(h)), mysql_errno(h));
    } while (mysql_next_result(h) == 0);
    // The loop ends both when no further result exists and when the next one failed; only the
    // error number tells which. Results left unread would make the connection refuse its next
    // command.
    if (mysql_errno(h))
        throw MySqlError(QString::fromUtf8(mysql_error(h)), mysql_errno(h));
}

MariaDbRows MariaDbConnection::selectRows(const QByteArray& sql, const QVariantList& params)
{
    MYSQL* h = requireOpen();
    std::unique_ptr<MYSQL_STMT, StmtCloser> st(mysql_stmt_init(h));
    if (!st)
        throw MySqlError(QString::fromUtf8(mysql_error(h)), mysql_errno(h));
    if (mysql_stmt_prepare(st.get(), sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        throwStmt(st.get());
    // Checked before binding, because the library reads as many binds as the statement has
    // placeholders, whatever the array's size. "a = ? AND b = ?" with one value stops here with
    // "expects 2 parameters, 1 given".
    if (mysql_stmt_param_count(st.get()) != static_cast<unsigned long>(params.size()))
        throw MySqlError(QStringLiteral("statement expects %1 parameters, %2 given")
                             .arg(mysql_stmt_param_count(st.get()))
                             .arg(params.size()));

    // Parameters: whole numbers, floating point numbers, text, null.
    const auto n = params.size();
    // The binds hold addresses inside these vectors, so the vectors get their full size now and
    // must not grow or go away before the statement has been executed.
    std::vector<MYSQL_BIND> pb(static_cast<size_t>(n));
    std::vector<long long> ints(static_cast<size_t>(n));
    std::vector<double> reals(static_cast<size_t>(n));
    std::vector<QByteArray> texts(static_cast<size_t>(n));
    std::vector<unsigned long> lengths(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        const auto k = static_cast<size_t>(i);
        MYSQL_BIND& b = pb[k];
        std::memset(&b, 0, sizeof b);
        const QVariant& v = params[i];
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            // A Bool goes to the server as 1 or 0.
            ints[k] = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &ints[k];
            break;
        case QMetaType::Double:
            reals[k] = v.toDouble();
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &reals[k];
            break;
        default:
            // An empty QVariant() binds as NULL, but a null QString binds as the empty text. Types
            // without a case of their own, such as ULongLong, are sent as their text.
            if (v.isNull() && v.typeId() != QMetaType::QString) {
                b.buffer_type = MYSQL_TYPE_NULL;
                break;
            }
            // Kept in the vector because the bind only points at the bytes; a temporary would be
            // gone before execution.
            texts[k] = v.toString().toUtf8();
            lengths[k] = static_cast<unsigned long>(texts[k].size());
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = texts[k].data();
            b.buffer_length = lengths[k];
            b.length = &lengths[k];
            break;
        }
    }
    if (n > 0 && mysql_stmt_bind_param(st.get(), pb.data()) != 0)
        throwStmt(st.get());

    // Has to be set before the rows are stored: only then does the library work out each column's
    // longest value, which sizes the buffers below.
    const my_bool updateMax = 1;
    mysql_stmt_attr_set(st.get(), STMT_ATTR_UPDATE_MAX_LENGTH, &updateMax);
    if (mysql_stmt_execute(st.get()) != 0)
        throwStmt(st.get());

    MariaDbRows out;
    std::unique_ptr<MYSQL_RES, ResCloser> meta(mysql_stmt_result_metadata(st.get()));
    // No metadata and no error number means a statement without a result set: it has run, and the
    // answer has neither columns nor rows.
    if (!meta) {
        if (mysql_stmt_errno(st.get()))
            throwStmt(st.get());
        return out;
    }
    // Brings the whole result to the client, so the fetches below read from memory.
    if (mysql_stmt_store_result(st.get()) != 0)
        throwStmt(st.get());

    const unsigned int cols = mysql_num_fields(meta.get());
    MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
    std::vector<MYSQL_BIND> rb(cols);
    std::vector<QByteArray> bufs(cols);
    std::vector<unsigned long> lens(cols);
    std::vector<my_bool> nulls(cols), errs(cols);
    for (unsigned int c = 0; c < cols; ++c) {
        out.columns.append(QString::fromUtf8(fields[c].name, static_cast<qsizetype>(fields[c].name_length)));
        // One byte more than the longest value, and at least 64: a longest value of 10 gives 64
        // bytes, one of 200 gives 201.
        bufs[c].resize(static_cast<qsizetype>(std::max<unsigned long>(fields[c].max_length + 1, 64)));
        MYSQL_BIND& b = rb[c];
        std::memset(&b, 0, sizeof b);
        // Asking for text in every column makes the library convert numbers and dates, so a cell
        // holds 42 as "42".
        b.buffer_type = MYSQL_TYPE_STRING;
        b.buffer = bufs[c].data();
        b.buffer_length = static_cast<unsigned long>(bufs[c].size());
        b.length = &lens[c];
        b.is_null = &nulls[c];
        b.error = &errs[c];
    }
    if (cols > 0 && mysql_stmt_bind_result(st.get(), rb.data()) != 0)
        throwStmt(st.get());

    for (;;) {
        // Truncated data has a return code of its own, which passes both checks below; the lengths
        // then show which cells are affected.
        const int rc = mysql_stmt_fetch(st.get());
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1)
            throwStmt(st.get());
        QList<std::optional<QByteArray>> row;
        row.reserve(cols);
        for (unsigned int c = 0; c < cols; ++c) {
            // Looked at first, since the length and buffer of a NULL say nothing about this row.
            if (nulls[c]) {
                row.append(std::nullopt);
                continue;
            }
            // The library reports the value's full length even when the buffer held only part of
            // it, so the comparison finds cut values. The copy is needed because the next fetch
            // overwrites the buffer.
            if (lens[c] <= rb[c].buffer_length) {
                row.append(QByteArray(bufs[c].constData(), static_cast<qsizetype>(lens[c])));
                continue;
            }
            // Longer than the buffer: read this column again in full.
            QByteArray big(static_cast<qsizetype>(lens[c]), Qt::Uninitialized);
            unsigned long got = 0;
            my_bool isNull = 0;
            MYSQL_BIND b;
            std::memset(&b, 0, sizeof b);
            b.buffer_type = MYSQL_TYPE_STRING;
            b.buffer = big.data();
            b.buffer_length = lens[c];
            b.length = &got;
            b.is_null = &isNull;
            // Offset 0 reads the current row's value from its beginning, so nothing has to be
            // joined to the part already fetched.
            if (mysql_stmt_fetch_column(st.get(), &b, c, 0) != 0)
                throwStmt(st.get());
            // The smaller of the two lengths, so the text never claims bytes beyond those the
            // buffer was given.
            big.truncate(static_cast<qsizetype>(std::min(got, lens[c])));
            row.append(big);
        }
        out.rows.append(std::move(row));
    }
    return out;
}
