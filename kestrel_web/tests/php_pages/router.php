<?php
// The built-in server's router: the four pages, the structure check under
// its ASP name; a stop switch for the tests (WEBDATA_PHP_FAULTS: a file whose
// lines "page count text" answer the next count requests of a page with the text).
$page = basename(parse_url($_SERVER['REQUEST_URI'], PHP_URL_PATH));
$faults = getenv('WEBDATA_PHP_FAULTS');
if ($faults && file_exists($faults)) {
    $lines = file($faults, FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES);
    foreach ($lines as $i => $line) {
        [$name, $count, $text] = explode(' ', $line, 3) + [null, 0, ''];
        if (strcasecmp($name, $page) !== 0 || (int)$count <= 0) continue;
        $lines[$i] = $name . ' ' . ((int)$count - 1) . ' ' . $text;
        file_put_contents($faults, implode("\n", $lines) . "\n");
        require __DIR__ . '/pages.php';
        logRequest($page);
        reply($text);
        return true;
    }
}
switch (strtolower($page)) {
case 'query.php': require __DIR__ . '/query.php'; return true;
case 'update.php': require __DIR__ . '/update.php'; return true;
case 'delete.php': require __DIR__ . '/delete.php'; return true;
case 'tablecheckupdate.asp': require __DIR__ . '/tablecheckupdate.php'; return true;
}
http_response_code(404);
echo 'Pagina non trovata';
return true;
