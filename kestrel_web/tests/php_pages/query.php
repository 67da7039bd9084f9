<?php
require __DIR__ . '/pages.php';
logRequest('query.php');
try {
    $rows = archive()->query(sqliteQuery($_GET['query'] ?? ''))->fetchAll(PDO::FETCH_ASSOC);
    $xml = '<result>';
    foreach ($rows as $row) {
        $xml .= '<row>';
        foreach ($row as $name => $value) $xml .= "<$name>" . htmlspecialchars((string)$value, ENT_XML1 | ENT_QUOTES, 'UTF-8') . "</$name>";
        $xml .= '</row>';
    }
    reply($xml . '</result>');
} catch (Exception $e) {
    reply('<result><error>' . htmlspecialchars($e->getMessage(), ENT_XML1, 'UTF-8') . '</error></result>');
}
