<?php
// The table made, or widened by the columns it lacks, from the structure texts.
require __DIR__ . '/pages.php';
logRequest('TableCheckUpdate.asp');
function columnType(int $ado, int $size, bool $auto): string
{
    if ($auto) return 'INTEGER PRIMARY KEY AUTOINCREMENT';
    switch ($ado) {
    case 202: case 200: case 130: case 129: return 'VARCHAR(' . ($size > 0 ? $size : 255) . ') COLLATE NOCASE';
    case 203: case 201: return 'TEXT COLLATE NOCASE';
    case 3: return 'INTEGER';
    case 2: return 'SMALLINT';
    case 16: case 17: return 'TINYINT';
    case 11: return 'BIT';
    case 4: return 'REAL';
    case 5: return 'DOUBLE';
    case 6: return 'CURRENCY';
    case 7: return 'DATETIME';
    case 72: return 'CHAR(38)';
    default: return 'BLOB';
    }
}
try {
    $db = archive();
    $table = $_GET['Table'];
    $defs = [];
    foreach (array_filter(explode('|', $_GET['Fields'] ?? '')) as $entry) {
        [$name, $ado, $size, $auto] = explode(',', $entry);
        if (!preg_match('/^\w+$/u', $name)) throw new Exception('Nome di colonna non valido: ' . $name);
        $defs[strtolower($name)] = '"' . $name . '" ' . columnType((int)$ado, (int)$size, strcasecmp($auto, 'True') === 0);
    }
    if (!preg_match('/^\w+$/u', $table)) throw new Exception('Nome di tabella non valido: ' . $table);
    $known = columns($db, $table);
    if (!$known) {
        $db->exec('CREATE TABLE "' . $table . '" (' . implode(', ', $defs) . ')');
    } else {
        foreach ($defs as $lower => $def) if (!isset($known[$lower])) $db->exec('ALTER TABLE "' . $table . '" ADD COLUMN ' . $def);
    }
    reply('');
} catch (Exception $e) {
    reply('Errore di struttura: ' . $e->getMessage());
}
