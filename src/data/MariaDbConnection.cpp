#include "data/MariaDbConnection.h"

#include "data/DataLibraries.h"

#include <QFile>
#include <QFileInfo>
#include <mysql.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

MySqlError::MySqlError(const QString& message, unsigned int code)
    : std::runtime_error(message.toStdString()), code_(code)
{
}

qsizetype MariaDbRows::column(const QString& name) const
{
    const qsizetype i = columns.indexOf(name);
    if (i >= 0)
        return i;
    for (qsizetype k = 0; k < columns.size(); ++k)
        if (columns[k].compare(name, Qt::CaseInsensitive) == 0)
            return k;
    throw std::out_of_range(("no column " + name).toStdString());
}

const std::optional<QByteArray>& MariaDbRows::cell(qsizetype row, qsizetype col) const
{
    if (row < 0 || row >= rows.size() || col < 0 || col >= rows[row].size())
        throw std::out_of_range("row or column out of range");
    return rows[row][col];
}

QString MariaDbRows::text(qsizetype row, qsizetype col) const
{
    const auto& v = cell(row, col);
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
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// System CA folder beside the configured CA file (OpenSSL reads both).
QByteArray systemCaDir()
{
    const QString env = qEnvironmentVariable("SSL_CERT_DIR");
    if (!env.isEmpty())
        return QFile::encodeName(env);
    for (const char* d : {"/etc/ssl/certs", "/etc/pki/tls/certs"})
        if (QFileInfo(QString::fromLatin1(d)).isDir())
            return QByteArray(d);
    return QByteArray();
}

[[noreturn]] void throwStmt(MYSQL_STMT* st)
{
    throw MySqlError(QString::fromUtf8(mysql_stmt_error(st)), mysql_stmt_errno(st));
}

int setClientOption(st_mysql* h, int option, const void* value)
{
    return mysql_optionsv(h, static_cast<mysql_option>(option), value);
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

void MariaDbConnection::close()
{
    if (handle_) {
        mysql_close(handle_);
        handle_ = nullptr;
    }
}

st_mysql* MariaDbConnection::requireOpen() const
{
    if (!handle_)
        throw MySqlError(QStringLiteral("not connected"));
    return handle_;
}

void MariaDbConnection::connect()
{
    close();
    MYSQL* h = mysql_init(nullptr);
    if (!h) {
        const std::string why = DataLibraries::mariaDb().error();
        throw MySqlError(why.empty() ? QStringLiteral("out of memory")
                                     : QStringLiteral("the MariaDB client library could not be loaded: ")
                                         + QString::fromStdString(why));
    }
    // Every option must hold: a refused one (TLS above all) would otherwise let the connection
    // go ahead without it.
    const OptionSetter set = setOption_;
    const auto require = [&](mysql_option option, const void* value, const char* name) {
        if (set(h, option, value) != 0) {
            mysql_close(h);
            throw MySqlError(QStringLiteral("the client library refused the option %1").arg(QLatin1String(name)));
        }
    };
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

    const QByteArray host = params_.host.toUtf8(), user = params_.user.toUtf8(),
                     pw = params_.password.toUtf8(), db = params_.database.toUtf8();
    if (!mysql_real_connect(h, host.constData(), user.constData(), pw.constData(),
                            db.isEmpty() ? nullptr : db.constData(), params_.port, nullptr, 0)) {
        MySqlError e(QString::fromUtf8(mysql_error(h)), mysql_errno(h));
        mysql_close(h);
        throw e;
    }
    handle_ = h;
}

void MariaDbConnection::execute(const QByteArray& sql)
{
    MYSQL* h = requireOpen();
    if (mysql_real_query(h, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        throw MySqlError(QString::fromUtf8(mysql_error(h)), mysql_errno(h));
    // Drain anything the statement answered.
    do {
        if (MYSQL_RES* r = mysql_store_result(h))
            mysql_free_result(r);
        else if (mysql_field_count(h) != 0)
            throw MySqlError(QString::fromUtf8(mysql_error(h)), mysql_errno(h));
    } while (mysql_next_result(h) == 0);
    if (mysql_errno(h))
        throw MySqlError(QString::fromUtf8(mysql_error(h)), mysql_errno(h));
}

MariaDbRows MariaDbConnection::select(const QByteArray& sql, const QVariantList& params)
{
    MYSQL* h = requireOpen();
    std::unique_ptr<MYSQL_STMT, StmtCloser> st(mysql_stmt_init(h));
    if (!st)
        throw MySqlError(QString::fromUtf8(mysql_error(h)), mysql_errno(h));
    if (mysql_stmt_prepare(st.get(), sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        throwStmt(st.get());
    if (mysql_stmt_param_count(st.get()) != static_cast<unsigned long>(params.size()))
        throw MySqlError(QStringLiteral("statement expects %1 parameters, %2 given")
                             .arg(mysql_stmt_param_count(st.get()))
                             .arg(params.size()));

    // Parameters: whole numbers, floating point numbers, text, null.
    const auto n = params.size();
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
            if (v.isNull() && v.typeId() != QMetaType::QString) {
                b.buffer_type = MYSQL_TYPE_NULL;
                break;
            }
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

    const my_bool updateMax = 1;
    mysql_stmt_attr_set(st.get(), STMT_ATTR_UPDATE_MAX_LENGTH, &updateMax);
    if (mysql_stmt_execute(st.get()) != 0)
        throwStmt(st.get());

    MariaDbRows out;
    std::unique_ptr<MYSQL_RES, ResCloser> meta(mysql_stmt_result_metadata(st.get()));
    if (!meta) {
        if (mysql_stmt_errno(st.get()))
            throwStmt(st.get());
        return out;
    }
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
        bufs[c].resize(static_cast<qsizetype>(std::max<unsigned long>(fields[c].max_length + 1, 64)));
        MYSQL_BIND& b = rb[c];
        std::memset(&b, 0, sizeof b);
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
        const int rc = mysql_stmt_fetch(st.get());
        if (rc == MYSQL_NO_DATA)
            break;
        if (rc == 1)
            throwStmt(st.get());
        QList<std::optional<QByteArray>> row;
        row.reserve(cols);
        for (unsigned int c = 0; c < cols; ++c) {
            if (nulls[c]) {
                row.append(std::nullopt);
                continue;
            }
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
            if (mysql_stmt_fetch_column(st.get(), &b, c, 0) != 0)
                throwStmt(st.get());
            big.truncate(static_cast<qsizetype>(std::min(got, lens[c])));
            row.append(big);
        }
        out.rows.append(std::move(row));
    }
    return out;
}
