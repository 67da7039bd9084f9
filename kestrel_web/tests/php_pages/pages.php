<?php
// What the four pages of the tests share: the archive (an SQLite file named
// by WEBDATA_PHP_ARCHIVE), the log of what arrived (WEBDATA_PHP_LOG), the
// reading of the client's SQL literals into bound values, and the reply in
// Windows-1252 with character references for what that code page lacks.

function archive(): PDO
{
    $db = new PDO('sqlite:' . getenv('WEBDATA_PHP_ARCHIVE'));
    $db->setAttribute(PDO::ATTR_ERRMODE, PDO::ERRMODE_EXCEPTION);
    $db->setAttribute(PDO::ATTR_STRINGIFY_FETCHES, true);
    return $db;
}

function logRequest(string $page): void
{
    $line = json_encode(['page' => $page, 'query' => $_SERVER['QUERY_STRING'] ?? '', 'params' => $_GET],
                        JSON_UNESCAPED_UNICODE | JSON_UNESCAPED_SLASHES);
    file_put_contents(getenv('WEBDATA_PHP_LOG'), $line . "\n", FILE_APPEND | LOCK_EX);
}

// The UTF-8 text as Windows-1252, a character outside it as "&#n;".
function windows1252(string $utf8): string
{
    $out = '';
    foreach (preg_split('//u', $utf8, -1, PREG_SPLIT_NO_EMPTY) as $c) {
        $b = @iconv('UTF-8', 'WINDOWS-1252', $c);
        if ($b !== false && $b !== '') {
            $out .= $b;
            continue;
        }
        $u = unpack('N', iconv('UTF-8', 'UCS-4BE', $c))[1];
        $out .= '&#' . $u . ';';
    }
    return $out;
}

function reply(string $utf8): void
{
    header('Content-Type: text/plain; charset=windows-1252');
    echo windows1252($utf8);
}

// A literal of the client's SQL (NULL, a number, 'text', {d '...'},
// {t '...'}, {ts '...'}) as the value it stands for; anything else is refused.
function literal(string $s)
{
    $s = trim($s);
    if (strcasecmp($s, 'NULL') === 0) return null;
    if (preg_match("/^\\{(d|t|ts) '([^']*)'\\}$/", $s, $m)) return $m[2];
    if (strlen($s) >= 2 && $s[0] === "'" && substr($s, -1) === "'") return str_replace("''", "'", substr($s, 1, -1));
    if (is_numeric($s)) return $s + 0;
    throw new Exception('Valore non valido: ' . $s);
}

// The archive's columns of a table, by lower-cased name.
function columns(PDO $db, string $table): array
{
    $out = [];
    foreach ($db->query('PRAGMA table_info(' . $db->quote($table) . ')') as $c) $out[strtolower($c['name'])] = $c['name'];
    return $out;
}

// Jet's SQL as SQLite reads it: bracketed names, #dates#, True/False, "&", TOP n.
function sqliteQuery(string $jet): string
{
    $sql = preg_replace('/\[([^\]]*)\]/', '"$1"', $jet);
    $sql = preg_replace_callback('/#(\d{4})\/(\d{1,2})\/(\d{1,2})(?: (\d{1,2}):(\d{1,2}):(\d{1,2}))?#/', function ($m) {
        return sprintf("'%04d-%02d-%02d %02d:%02d:%02d'", $m[1], $m[2], $m[3], $m[4] ?? 0, $m[5] ?? 0, $m[6] ?? 0);
    }, $sql);
    $sql = preg_replace('/\bTrue\b/i', '1', $sql);
    $sql = preg_replace('/\bFalse\b/i', '0', $sql);
    $sql = str_replace(' & ', ' || ', $sql);
    if (preg_match('/^\s*select\s+(distinct\s+)?top\s+(\d+)\s+/i', $sql, $m)) {
        $sql = preg_replace('/\btop\s+\d+\s+/i', '', $sql, 1) . ' LIMIT ' . $m[2];
    }
    return $sql;
}
